#include "app/kit/Symbols.h"

#include <QHash>

namespace dunmar {

namespace {

const QHash<QString, QString> &table()
{
    static const QHash<QString, QString> t{
        {"checkmark", "check"},
        {"person.3", "groups"},
        {"exclamationmark.circle", "error_outline"},
        {"bell.slash", "notifications_off"},
        {"bell.and.waves.left.and.right.fill", "notifications_active"},
        {"speaker.slash", "volume_off"},
        {"record.circle", "fiber_manual_record"},
        {"questionmark.circle.fill", "help"},
        {"checkmark.circle.fill", "check_circle"},
        {"xmark", "close"},
        {"xmark.circle.fill", "cancel"},
        {"pin.fill", "push_pin"},
        {"pin.slash.fill", "push_pin"},
        {"trash.fill", "delete"},
        {"trash", "delete_outline"},
        {"person.crop.circle.badge.plus", "person_add"},
        {"person.fill", "person"},
        {"person.2.fill", "group"},
        {"mic.fill", "mic"},
        {"mic", "mic_none"},
        {"mic.slash.fill", "mic_off"},
        {"mic.slash", "mic_off"},
        {"character.book.closed", "menu_book"},
        {"doc.badge.plus", "note_add"},
        {"stop.fill", "stop"},
        {"pause.fill", "pause"},
        {"play.fill", "play_arrow"},
        {"bell.fill", "notifications"},
        {"bell", "notifications_none"},
        {"calendar", "event"},
        {"clock", "schedule"},
        {"exclamationmark.triangle.fill", "warning"},
        {"exclamationmark.circle.fill", "error"},
        {"info.circle", "info"},
        {"gearshape", "settings"},
        {"gearshape.fill", "settings"},
        {"magnifyingglass", "search"},
        {"plus", "add"},
        {"minus", "remove"},
        {"chevron.right", "chevron_right"},
        {"chevron.left", "chevron_left"},
        {"chevron.down", "expand_more"},
        {"chevron.up", "expand_less"},
        {"arrow.up", "arrow_upward"},
        {"arrow.down", "arrow_downward"},
        {"arrow.clockwise", "refresh"},
        {"arrow.down.circle", "download"},
        {"paperplane.fill", "send"},
        {"bubble.left.and.bubble.right.fill", "forum"},
        {"bubble.left.fill", "chat_bubble"},
        {"phone.fill", "phone"},
        {"phone.down.fill", "call_end"},
        {"video.fill", "videocam"},
        {"folder", "folder"},
        {"doc.text", "description"},
        {"square.and.arrow.up", "share"},
        {"sparkles", "auto_awesome"},
        {"star.fill", "star"},
        {"flag.fill", "flag"},
        {"wifi.slash", "wifi_off"},
        {"ellipsis", "more_horiz"},
        {"tray", "inbox"},
        {"pencil", "edit"},
        {"list.bullet", "list"},
        {"waveform", "graphic_eq"},
        {"bolt.fill", "flash_on"},
        {"lock.fill", "lock"},
        {"icloud.slash", "cloud_off"},
        {"link", "link"},
        {"photo", "photo"},
        {"text.viewfinder", "crop_free"},
        {"camera.fill", "photo_camera"},
        {"desktopcomputer", "desktop_windows"},
        {"square.grid.2x2", "grid_view"},
        {"house.fill", "home"},
        {"checklist", "checklist"},
        {"person.3.fill", "groups"},
        {"hand.thumbsup.fill", "thumb_up"},
        {"heart.fill", "favorite"},
        {"questionmark.circle", "help_outline"},
        {"questionmark", "help_outline"},
        {"envelope.fill", "email"},
        {"eye", "visibility"},
        {"eye.slash", "visibility_off"},
        {"slider.horizontal.3", "tune"},
        {"sun.min", "brightness_low"},
        {"sun.max", "brightness_high"},
        {"repeat", "repeat"},
        {"archivebox", "inventory_2"},
        {"textformat", "text_fields"},
        {"bell.badge", "notification_add"},
        {"sparkle", "auto_awesome"},
        {"square.and.pencil", "edit_note"},
        {"checkmark.circle", "check_circle_outline"},
        {"person.crop.circle.badge.checkmark", "how_to_reg"},
        {"person.crop.circle.badge.xmark", "person_remove"},
        {"hammer", "construction"},
        {"hand.raised", "back_hand"},
        {"hand.raised.fill", "back_hand"},
        {"beach.umbrella.fill", "beach_access"},
        {"calendar.badge.clock", "pending_actions"},
        {"arrowshape.turn.up.left", "reply"},
        {"sunrise", "wb_twilight"},
        {"sunset", "nights_stay"},
        {"arrow.uturn.backward", "undo"},
        {"doc.on.doc", "content_copy"},
        {"square.and.arrow.down", "save_alt"},
        {"arrow.up.forward.app", "open_in_new"},
        {"checkmark.square", "check_box"},
        {"rectangle.3.group", "dashboard"},
        {"point.topleft.down.to.point.bottomright.curvepath", "account_tree"},
        {"person.2", "people"},
        {"bubble.left.and.bubble.right", "forum"},
        {"phone", "phone"},
        {"sun.horizon", "wb_twilight"},
        {"chevron.left.forwardslash.chevron.right", "code"},
        {"key", "vpn_key"},
        {"face.smiling", "sentiment_satisfied"},
        {"flame", "whatshot"},
        {"cpu", "memory"},
        {"largecircle.fill.circle", "radio_button_checked"},
        {"circle", "radio_button_unchecked"},
        {"wifi", "wifi"},
        {"exclamationmark.triangle", "warning_amber"},
        {"arrow.down.circle.fill", "download_for_offline"},
        {"number", "tag"},
        {"chart.line.uptrend.xyaxis", "trending_up"},
        {"person.badge.plus", "person_add"},
        {"person.2.wave.2", "group_add"},
        {"at", "alternate_email"},
        {"info.circle.fill", "info"},
        {"person.crop.circle", "account_circle"},
        {"folder.badge.plus", "folder_open"},
        {"beach.umbrella", "beach_access"},
        {"cup.and.saucer", "coffee"},
        {"paperplane", "near_me"},
        {"person", "person_outline"},
        {"person.crop.circle.fill", "account_circle"},
        {"signature", "draw"},
        {"text.badge.plus", "playlist_add"},
    };
    return t;
}

} // namespace

QString symbolFallbackGlyph()
{
    return QStringLiteral("lens");
}

QString symbolGlyph(const QString &symbolName)
{
    return table().value(symbolName, symbolFallbackGlyph());
}

QStringList knownSymbols()
{
    QStringList names = table().keys();
    names.sort();
    return names;
}

} // namespace dunmar
