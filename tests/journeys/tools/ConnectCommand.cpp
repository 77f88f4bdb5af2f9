// The program's own connect command and script address, for journeys that
// run the command on a scratch computer.
//
//   journey_connect_command command --key <key> [--secret <base64url>]
//                          [--agent claude|codex|custom] [--own <program>] [--edits]
//   journey_connect_command build
//
// command: the connect command the program builds for that key and agent
// secret (none given: no secret), or exit 3 when the key is refused.
// build: the agent script's address and digest this build uses, one a line.
#include "computer/ConnectCommand.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int fail(const char *message)
{
    std::fprintf(stderr, "connect command: %s\n", message);
    return 2;
}

int command(const QCommandLineParser &args)
{
    std::optional<QByteArray> secret;
    if (args.isSet(QStringLiteral("secret"))) {
        const auto decoded = QByteArray::fromBase64Encoding(args.value(QStringLiteral("secret")).toLatin1(),
                                                            QByteArray::Base64UrlEncoding
                                                                | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.size() != 32)
            return fail("--secret takes 32 bytes in base64url");
        secret = decoded.decoded;
    }
    const auto built = dunmar::computer::connectCommand(args.value(QStringLiteral("key")),
                                                        args.isSet(QStringLiteral("edits")),
                                                        args.value(QStringLiteral("agent")),
                                                        args.value(QStringLiteral("own")), secret);
    if (!built)
        return 3;
    say(*built);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("what"), QStringLiteral("command or build"));
    parser.addOptions({
        {QStringLiteral("key"), QStringLiteral("The computer key."), QStringLiteral("key")},
        {QStringLiteral("secret"), QStringLiteral("The agent secret, base64url."), QStringLiteral("secret")},
        {QStringLiteral("agent"), QStringLiteral("claude, codex or custom."), QStringLiteral("id"),
         QStringLiteral("claude")},
        {QStringLiteral("own"), QStringLiteral("The own program's command."), QStringLiteral("program")},
        {QStringLiteral("edits"), QStringLiteral("Edits allowed.")},
    });
    parser.process(app);
    const QString what = parser.positionalArguments().value(0);
    if (what == QLatin1String("command"))
        return command(parser);
    if (what == QLatin1String("build")) {
        say(dunmar::computer::agentScriptUrl());
        say(dunmar::computer::agentScriptDigest());
        return 0;
    }
    return fail("say command or build");
}
