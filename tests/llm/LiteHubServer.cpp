// The test model hub for journeys, serving a tiny generated model under every
// on-device variant's repository (its address is the "liteHost"; the
// authority goes in DUNMAR_HUB_CA). Options: see HubProgram.h.
#include "hub/HubProgram.h"
#include "llm/LiteCatalogue.h"
#include "TinyModel.h"
#include "TinyTokenizer.h"

#include <QCoreApplication>

using namespace dunmar;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    test::HubProgram hub(QStringLiteral("lite_test_hub"), 20);
    hub.process(app);
    nn::test::writeTinyModel(hub.modelDir().toStdString(), nn::test::TinySpec{});
    nn::test::writeTinyTokenizer(hub.modelDir().toStdString());
    QStringList repositories;
    for (LiteVariant variant : lite::allVariants())
        repositories << lite::repository(variant);
    return hub.serve(repositories);
}
