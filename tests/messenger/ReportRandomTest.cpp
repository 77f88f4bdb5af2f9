#include "messenger/ReportSheetModel.h"

#include "kit/Navigation.h"
#include "messenger/BlockList.h"
#include "cloud/CloudTestSupport.h"
#include "support/RandomInput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

namespace dunmar {
namespace {

// Whatever the back end answers to "report": a 200 of any body is a sent
// report (the sheet closes once); any other status leaves the sheet open
// with the client's text for it, and the user can send again.
class ReportRandom : public test::CloudFixture
{
};

TEST_F(ReportRandom, AnyAnswerEndsInOneOfTheTwoOutcomes)
{
    registered();
    Navigation nav;
    BlockList blocks(settings());
    blocks.setCloud(cloud.get());
    test::Mutator mutator(1309);
    const QJsonObject valid{{"ok", true}, {"code", "bad"}, {"error", "Жалоба не принята"}};
    const int statuses[] = {200, 200, 200, 400, 403, 404, 409, 413, 429, 500, 502, 503, 507};
    test::ReachCount sentReached, failedReached;
    for (int round = 0; round < 160; ++round) {
        const int status = statuses[mutator.below(int(std::size(statuses)))];
        QByteArray body;
        switch (mutator.below(3)) {
        case 0: body = QJsonDocument(mutator.mutate(valid, 1 + mutator.below(3)).toObject()).toJson(); break;
        case 1: body = mutator.mutateBytes(QJsonDocument(valid).toJson()); break;
        default: body = QByteArray(); break;
        }
        const bool retried = status == 429 || (status >= 500 && status != 507);
        for (int i = 0; i < (retried ? 3 : 1); ++i)
            backend.rawNext(status, body);

        const QJsonObject answer = QJsonDocument::fromJson(body).object();
        const QJsonValue serverError = answer.value(QLatin1String("error"));
        const QString expectedError = status == 200 ? QString()
            : DunmarCloud::errorText(status, serverError.isString() ? std::optional(serverError.toString())
                                                                     : std::nullopt);

        ReportSheetModel sheet;
        sheet.setCloud(cloud.get());
        sheet.setNav(&nav);
        sheet.setBlocks(&blocks);
        sheet.setTarget({QStringLiteral("acc-x"), QStringLiteral("Икс"), std::nullopt, std::nullopt, std::nullopt});
        QSignalSpy sent(&sheet, &ReportSheetModel::sent);
        const int before = backend.count(QStringLiteral("report"));
        settle(sheet.sendWith(report::Reason::Spam));
        EXPECT_FALSE(sheet.sending()) << round;
        if (status == 200) {
            EXPECT_EQ(sent.count(), 1) << round;
            EXPECT_TRUE(sheet.error().isEmpty()) << round;
            sentReached.count(sent.count() == 1);
        } else {
            EXPECT_EQ(sent.count(), 0) << round;
            EXPECT_EQ(sheet.error(), expectedError) << round;
            failedReached.count(sent.count() == 0 && sheet.error() == expectedError);
        }
        EXPECT_EQ(backend.count(QStringLiteral("report")) - before, retried ? 3 : 1) << round;
    }
    EXPECT_GE(sentReached.reached, 25) << sentReached.tried;
    EXPECT_GE(failedReached.reached, 80) << failedReached.tried;
    EXPECT_EQ(sentReached.tried + failedReached.tried, 160);
}

} // namespace
} // namespace dunmar
