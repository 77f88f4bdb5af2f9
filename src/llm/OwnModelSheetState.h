#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dunmar {

class OwnModel;
class SettingsSuite;

// What the own-model sheet decides: the typed key, the save-and-check run,
// its outcome and the "ownPreferred" switch, over the app's one OwnModel.
class OwnModelSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::OwnModel *own READ own WRITE setOwn NOTIFY ownChanged)
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    Q_PROPERTY(bool preferred READ preferred WRITE setPreferred NOTIFY preferredChanged)
    Q_PROPERTY(QStringList providerTitles READ providerTitles CONSTANT)
    Q_PROPERTY(int providerIndex READ providerIndex NOTIFY viewChanged)
    Q_PROPERTY(QString help READ help NOTIFY viewChanged)
    Q_PROPERTY(QString keyPrompt READ keyPrompt NOTIFY viewChanged)
    Q_PROPERTY(bool showFolder READ showFolder NOTIFY viewChanged)
    Q_PROPERTY(bool showAddress READ showAddress NOTIFY viewChanged)
    Q_PROPERTY(bool showRemoveKey READ showRemoveKey NOTIFY viewChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY viewChanged)
    Q_PROPERTY(QString saveCaption READ saveCaption NOTIFY checkingChanged)
    Q_PROPERTY(bool showResult READ showResult NOTIFY resultChanged)
    Q_PROPERTY(bool resultOk READ resultOk NOTIFY resultChanged)
    Q_PROPERTY(QString resultText READ resultText NOTIFY resultChanged)
public:
    explicit OwnModelSheetState(QObject *parent = nullptr);
    OwnModelSheetState(OwnModel *own, SettingsSuite *settings, QObject *parent = nullptr);

    OwnModel *own() const { return m_own; }
    void setOwn(OwnModel *own);
    QString key() const { return m_key; }
    void setKey(const QString &key);
    bool checking() const { return m_checking; }
    bool preferred() const;
    void setPreferred(bool on);
    std::optional<QString> result() const { return m_result; } // "ok" after success

    QStringList providerTitles() const;
    int providerIndex() const;
    QString help() const;
    QString keyPrompt() const;
    bool showFolder() const;
    bool showAddress() const;
    bool showRemoveKey() const;
    bool canSave() const;
    QString saveCaption() const;
    bool showResult() const { return m_result.has_value(); }
    bool resultOk() const { return m_result == QStringLiteral("ok"); }
    QString resultText() const;

    // A chip tapped: that provider, its default model name, nothing typed.
    Q_INVOKABLE void chooseProvider(int index);
    // Stores the typed key (when any) and tests the connection.
    Q_INVOKABLE void saveAndCheck();
    // Removes the current provider's key.
    Q_INVOKABLE void removeKey();

Q_SIGNALS:
    void ownChanged();
    void keyChanged();
    void checkingChanged();
    void preferredChanged();
    void viewChanged();
    void resultChanged();
    // A check ended; succeeded when the model answered.
    void checked(bool succeeded);

private:
    void setResult(std::optional<QString> result);
    void setChecking(bool on);

    QPointer<OwnModel> m_own;
    SettingsSuite *m_settings;
    QString m_key;
    bool m_checking = false;
    std::optional<QString> m_result;
};

} // namespace dunmar
