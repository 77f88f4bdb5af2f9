#include "mascot/AssistantTitleModel.h"

#include "mascot/DeskMascotRules.h"
#include "mascot/MascotStage.h"

#include <QCoreApplication>

namespace dunmar {

AssistantTitleModel::AssistantTitleModel(QObject *parent) : QObject(parent)
{
    follow();
}

MascotStage *AssistantTitleModel::stage() const
{
    return m_stage ? m_stage.data() : MascotStage::shared();
}

void AssistantTitleModel::setStage(MascotStage *stage)
{
    m_stage = stage;
    follow();
}

void AssistantTitleModel::follow()
{
    disconnect(m_link);
    m_link = connect(stage(), &MascotStage::talkChanged, this, &AssistantTitleModel::takeLine);
    takeLine();
}

void AssistantTitleModel::takeLine()
{
    const MascotStage *s = stage();
    if (s->speaker() == MascotStage::assistant && s->line())
        m_last = *s->line();
    Q_EMIT changed();
}

bool AssistantTitleModel::showsLine() const
{
    const MascotStage *s = stage();
    return s->talking() && s->speaker() == MascotStage::assistant && s->line().has_value();
}

QString AssistantTitleModel::title()
{
    return QCoreApplication::translate("Dunmar", "Дунмар");
}

QString AssistantTitleModel::subtitle()
{
    return QCoreApplication::translate("Dunmar", "Назначу, напомню, отменю, расскажу про день");
}

bool AssistantTitleModel::strict() const
{
    return desk::strictPalette();
}

} // namespace dunmar
