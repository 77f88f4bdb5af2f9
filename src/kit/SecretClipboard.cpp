#include "kit/SecretClipboard.h"

#include "platform/Timer.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QMimeData>

namespace dunmar {

namespace {

QByteArray hashOf(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

SecretClipboard::SecretClipboard(QClipboard *board, QObject *parent)
    : QObject(parent), m_board(board ? board : QGuiApplication::clipboard()), m_timer(new Timer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(lifetimeMs);
    connect(m_timer, &Timer::timeout, this, &SecretClipboard::expire);
}

SecretClipboard *SecretClipboard::shared()
{
    static SecretClipboard *board = new SecretClipboard(nullptr, qApp); // lives with the application
    return board;
}

void SecretClipboard::put(const QString &secret)
{
    if (!m_board)
        return;
    auto *data = new QMimeData;
    data->setText(secret);
    data->setData(hintFormat, QByteArrayLiteral("secret"));
    m_board->setMimeData(data, QClipboard::Clipboard);
    m_hash = hashOf(secret);
    m_timer->start();
}

bool SecretClipboard::pending() const
{
    return m_timer->isActive();
}

void SecretClipboard::expire()
{
    const QByteArray hash = std::exchange(m_hash, {});
    if (m_board && !hash.isEmpty() && hashOf(m_board->text(QClipboard::Clipboard)) == hash)
        m_board->clear(QClipboard::Clipboard);
}

} // namespace dunmar
