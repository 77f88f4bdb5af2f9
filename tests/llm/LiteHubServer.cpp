// The test model hub for journeys, serving one model under every on-device
// variant's repository (its address is the "liteHost"; the authority goes in
// DUNMAR_HUB_CA): a tiny generated model, or with --model the files of a
// model folder (a published model fetched into the build's cache). Other
// options: see HubProgram.h.
#include "hub/HubProgram.h"
#include "llm/LiteCatalogue.h"
#include "TinyModel.h"
#include "TinyTokenizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace dunmar;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    test::HubProgram hub(QStringLiteral("lite_test_hub"), 20);
    hub.options.addOption({"model", "Serves the files of this folder instead of a tiny model.", "folder"});
    hub.process(app);
    const QString source = hub.options.value("model");
    if (source.isEmpty()) {
        nn::test::writeTinyModel(hub.modelDir().toStdString(), nn::test::TinySpec{});
        nn::test::writeTinyTokenizer(hub.modelDir().toStdString());
    } else {
        const QDir from(source);
        const QStringList files = from.entryList(QDir::Files);
        if (!files.contains(QStringLiteral("config.json")))
            hub.fail(QStringLiteral("no config.json in ") + source);
        for (const QString &name : files)
            if (!QFile::link(from.absoluteFilePath(name), QDir(hub.modelDir()).filePath(name)))
                hub.fail(QStringLiteral("cannot link ") + name);
    }
    QStringList repositories;
    for (LiteVariant variant : lite::allVariants())
        repositories << lite::repository(variant);
    return hub.serve(repositories);
}
