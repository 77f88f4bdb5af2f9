#pragma once

#include <QString>

#include <optional>

#include <qcorotask.h>

namespace dunmar {

// The one way the program asks a language model for text. A back end that
// cannot answer returns no text and keeps the reason itself; it never throws.
// Start it on the main thread; the result arrives there too.
class TextModel
{
public:
    virtual ~TextModel() = default;

    virtual QCoro::Task<std::optional<QString>> complete(QString system, QString user, qint64 maxTokens,
                                                         float temperature) = 0;

    // An answer that is to be one JSON object: a back end may stop once the
    // object has closed, or once a long lead has come without one.
    virtual QCoro::Task<std::optional<QString>> completeObject(QString system, QString user, qint64 maxTokens,
                                                               float temperature)
    {
        return complete(std::move(system), std::move(user), maxTokens, temperature);
    }

    QCoro::Task<std::optional<QString>> complete(QString system, QString user, qint64 maxTokens)
    {
        return complete(std::move(system), std::move(user), maxTokens, 0.2f);
    }
};

} // namespace dunmar
