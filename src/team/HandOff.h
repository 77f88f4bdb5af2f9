#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace dunmar {

// The phone of a link: spaces, hyphens, brackets and one leading "+" dropped;
// only 7 to 15 ASCII digits pass.
std::optional<QString> handOffDigits(const QString &phone);
// A query value: UTF-8, every byte but A–Z a–z 0–9 - . _ ~ percent-encoded.
QString queryValue(const QString &text);

// The ways a message leaves for a messenger.
enum class HandOffKind { Telegram, WhatsApp, Sms, Other };

struct HandOffChoice {
    HandOffKind kind = HandOffKind::Other;
    QString title;
    QUrl link;            // empty for "Другое…"
    bool copiesText = false; // Telegram's link carries no text: the text goes to the clipboard
    bool operator==(const HandOffChoice &) const = default;
};

// Which schemes have a program on this desktop.
struct SchemeHandlers {
    bool tg = false;
    bool whatsapp = false;
    bool sms = false;
    bool https = false;
};

struct HandOffSheet {
    QString title;          // "Отправить: <person>"
    QString message;        // the phone as shown, or why it cannot be used
    bool phoneUsable = false;
    QList<HandOffChoice> choices; // "Другое…" always last
};

// The messenger app's link when its scheme has a handler, else its web link
// (when https has one); "Сообщение" only with an sms: handler.
HandOffSheet handOffSheet(const QString &person, const QString &phone, const QString &text,
                          const SchemeHandlers &handlers);

} // namespace dunmar
