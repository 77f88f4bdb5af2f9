#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dunmar {

// "Позвонить" and "Написать SMS" for a stored phone: the number is normalised,
// must pass the phone-link check, and is offered only while the desktop names
// a program for the link.
class PhoneActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool canCall READ canCall NOTIFY handlersChanged)
    Q_PROPERTY(bool canText READ canText NOTIFY handlersChanged)
public:
    explicit PhoneActions(QObject *parent = nullptr);

    bool canCall() const { return m_tel; }
    bool canText() const { return m_sms; }

    // The links for a stored phone, or none when it does not make one.
    static std::optional<QUrl> callLink(const QString &phone);
    static std::optional<QUrl> textLink(const QString &phone, const QString &body);

    // Asks the opener again which of the two links have a program.
    Q_INVOKABLE void checkHandlers();
    // False when the phone makes no link; the outcome comes with opened().
    Q_INVOKABLE bool call(const QString &phone);
    Q_INVOKABLE bool text(const QString &phone, const QString &body = {});

Q_SIGNALS:
    void handlersChanged();
    void opened(bool ok);

private:
    bool openLink(const std::optional<QUrl> &link);
    bool m_tel = false;
    bool m_sms = false;
};

} // namespace dunmar
