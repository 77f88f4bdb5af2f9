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

    QCoro::Task<std::optional<QString>> complete(QString system, QString user, qint64 maxTokens)
    {
        return complete(std::move(system), std::move(user), maxTokens, 0.2f);
    }
};

} // namespace dunmar
