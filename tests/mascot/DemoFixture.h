#pragma once

#include "LifeFixture.h"

#include "mascot/MascotStage.h"

#include <QCoreApplication>

#include <memory>

namespace dunmar::test {

// A mascot life with a stage of its own for the demo, on virtual time. The
// desk pages open as the program opens them: the stage's page scene starts
// (the chat list with 6 rooms, 4 unread), and the messages page walks a cup
// on offer over. The banner's texts are written down as they change.
class DemoFixture : public LifeFixture
{
public:
    struct Banner
    {
        qint64 at = 0;
        bool running = false;
        QString title;
        QString detail;
    };

protected:
    void SetUp() override
    {
        LifeFixture::SetUp();
        at(14, 14, 0);
    }
    void TearDown() override
    {
        life.reset();
        stage.reset();
    }

    MascotLife &makeDemo()
    {
        MascotLife &l = make();
        stage = std::make_unique<MascotStage>();
        stage->setLife(&l);
        stage->setWriter(&writer);
        l.setStage(stage.get());
        LifeHooks hooks;
        hooks.foreground = [this] { return front; };
        hooks.openBriefing = [this] { ++briefings; };
        hooks.openTasks = [this] { ++taskOpens; };
        hooks.openPlans = [this] { ++planOpens; };
        hooks.openDesk = [this](const QString &desk) { openDesk(desk); };
        l.setHooks(hooks);
        t0 = clock->now();
        banners.clear();
        QObject::connect(&l, &MascotLife::demoChanged, &l, [this] {
            banners.append({ms(), life->demoRunning(), life->demoTitleText(), life->demoTitleDetailText()});
        });
        return l;
    }

    void openDesk(const QString &desk)
    {
        desks << desk;
        if (desk == QLatin1String("messages")) {
            stage->remarkOnMessages(6, 4);
            if (life->offering() && life->isShown()) {
                life->setOffering(false);
                life->walkCupOver();
            }
        } else if (desk == QLatin1String("assistant")) {
            stage->setLastActivity(clock->now().addSecs(-3600));
            stage->greetAssistant();
        } else if (desk == QLatin1String("briefing")) {
            stage->startChatter();
        } else {
            stage->cancelTalk();
            stage->hush();
        }
    }

    qint64 ms() { return t0.msecsTo(clock->now()); }
    // Runs the clock in steps of a tenth of a second until the demo ends, at
    // most for the given seconds; the moment it ended, from t0.
    qint64 runOut(double seconds = 3600)
    {
        const qint64 end = ms() + qint64(seconds * 1000);
        while (life->demoRunning() && ms() < end) {
            clock->advance(100);
            // An awaited signal resumes its coroutine from the event loop.
            QCoreApplication::processEvents();
        }
        return ms();
    }
    // The distinct titles in the order shown.
    QStringList titles() const
    {
        QStringList out;
        for (const Banner &b : banners)
            if (!b.title.isEmpty() && (out.isEmpty() || out.constLast() != b.title))
                out << b.title;
        return out;
    }
    QStringList details() const
    {
        QStringList out;
        for (const Banner &b : banners)
            if (!b.detail.isEmpty() && (out.isEmpty() || out.constLast() != b.detail))
                out << b.detail;
        return out;
    }

    std::unique_ptr<MascotStage> stage;
    QDateTime t0;
    QList<Banner> banners;
    QStringList desks;
    int planOpens = 0;
};

} // namespace dunmar::test
