#pragma once

#include "calls/rtc/RtcScreenCapture.h"

#include <QAbstractListModel>

#include <functional>
#include <vector>

namespace dunmar::calls {

// The choice of what to share: the desktop's screens ("Экран 1", "Экран 2", …)
// and windows (by their titles), one of them current for the keyboard. The
// engine shows it with the capture's sources; the user's choice or
// cancellation goes to its hooks once, and the choice closes.
class ScreenPicker : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(int count READ count NOTIFY shownChanged)
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY currentChanged)

public:
    enum Role { TitleRole = Qt::UserRole + 1, WindowRole };

    explicit ScreenPicker(QObject *parent = nullptr);

    // The screen's title by its place among the screens, from 0.
    static QString screenTitle(int index);

    bool shown() const { return m_shown; }
    int count() const { return int(m_sources.size()); }
    int current() const { return m_current; }
    void setCurrent(int row);
    QString title(int row) const;

    // Offers `sources`, the first one current.
    void show(std::vector<RtcScreenSource> sources);
    // Closes without a word to the hooks.
    void hide();

    // The keyboard: moves the current row by `delta`, held in the list.
    Q_INVOKABLE void moveBy(int delta);
    // Shares the row (the current one: `pick`); a row outside the list is ignored.
    Q_INVOKABLE void choose(int row);
    Q_INVOKABLE void pick() { choose(m_current); }
    Q_INVOKABLE void cancel();

    std::function<void(const RtcScreenSource &source)> onChosen;
    std::function<void()> onCancelled;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void shownChanged();
    void currentChanged();

private:
    std::vector<RtcScreenSource> m_sources;
    bool m_shown = false;
    int m_current = 0;
};

} // namespace dunmar::calls
