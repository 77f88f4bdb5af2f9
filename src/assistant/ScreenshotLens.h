#pragma once

#include "llm/TextModel.h"

#include <functional>

namespace dunmar {

// A text model in front of another one for the note digest run on text read
// from a picture: the digest's prompts speak of dictated speech, so the lens
// adds what differs about picture text to the piece prompt and the names rule
// to the merge prompt. Every other request passes unchanged.
class ScreenshotLens final : public TextModel
{
public:
    explicit ScreenshotLens(TextModel &base, std::function<bool()> english = {});

    QCoro::Task<std::optional<QString>> complete(QString system, QString user, qint64 maxTokens,
                                                 float temperature) override;
    using TextModel::complete;

    // The picture text, one line break, then the names rule.
    static QString pictureInstructions(bool english);
    static QString namesRule(bool english);
    // The system text the lens sends for `system`.
    static QString lensed(const QString &system, bool english);

private:
    TextModel &m_base;
    std::function<bool()> m_english;
};

} // namespace dunmar
