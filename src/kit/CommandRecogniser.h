#pragma once

#include "kit/SpeechModelOffer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include <qcorotask.h>

namespace dunmar {

// What the command listener needs of a speech recogniser: availability for
// a locale, a capture started with hint phrases, the level of each input
// buffer, partial and final results, and the error signal. Every capture is
// started under the token of its run; a newer start takes the microphone
// over, and stopping an older token leaves the newer capture running.
class CommandRecogniser
{
public:
    struct Failure {
        enum class Kind { Busy, Unavailable };
        Kind kind = Kind::Unavailable;
        QString description; // the platform's reason when busy
        friend bool operator==(const Failure &, const Failure &) = default;
    };
    struct Result {
        std::optional<QString> text; // the best transcription so far
        bool final = false;
        bool error = false;
    };
    // Both are called on the main thread, and only for the run they were given with.
    using LevelSink = std::function<void(float)>;
    using ResultSink = std::function<void(const Result &)>;

    virtual ~CommandRecogniser() = default;

    virtual bool available(const QString &locale) const = 0;
    // Starts capture and recognition; a failure, or none once capture runs.
    virtual QCoro::Task<std::optional<Failure>> start(quint64 token, QString locale, QStringList hints,
                                                      LevelSink level, ResultSink result) = 0;
    // Ends the capture of `token` (nothing when a newer one runs).
    virtual void stop(quint64 token, bool deactivate) = 0;
    // Whether the capture of `token` still waits for its model: its audio is
    // kept, and words may yet come of it.
    virtual bool loading(quint64 token) const
    {
        Q_UNUSED(token);
        return false;
    }
    // Ends the capture of `token` and reads what it took to its end; true
    // when a final result follows (the words of the last stretch the live
    // passes had not read yet), false when what was heard is all there is.
    virtual bool settle(quint64 token)
    {
        Q_UNUSED(token);
        return false;
    }

    // Why it is unavailable when its speech model is not on this computer:
    // the words and the offer of the model's download; none otherwise.
    virtual std::optional<SpeechModelOffer> missingModel() const { return std::nullopt; }
    // Starts the download of that model.
    virtual void fetchModel() {}

    // The program's recognisers: the app model installs the maker once the
    // speech area is up; until then every listener is told it is unavailable.
    using Maker = std::function<std::shared_ptr<CommandRecogniser>()>;
    static void setMaker(Maker maker);
    static std::shared_ptr<CommandRecogniser> make();
};

// The input level of one buffer: min(1, 12 × RMS).
float commandInputLevel(const float *samples, qsizetype count);
// The same level from the sum of the squared samples of count frames.
float commandInputLevel(double sumOfSquares, qsizetype count);

} // namespace dunmar
