#include "framework/app/KxProgramOptions.h"

#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>

std::string KxProgramVersion() {
    return QUOR_VERSION;
}

std::optional<int> KxAnswerHelpOrVersion(int argc, char* argv[], const KxProgramUsage& usage) {
    QCommandLineParser parser;
    // "-RegServer" is one switch, as the programs have always taken it, not the letters R, e, g...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QString::fromStdString(usage.description));
    // The program's own help and version options: the parser's would offer --help-all, which claims
    // the toolkit's options, of which this summary shows none.
    const QCommandLineOption help({"h", "help"}, "Shows this summary of the options, and ends.");
    const QCommandLineOption version({"v", "version"}, "Shows the version, and ends.");
    parser.addOption(help);
    parser.addOption(version);
    for (const KxProgramUsage::Switch& option : usage.switches)
        parser.addOption(QCommandLineOption(QString::fromStdString(option.name),
                                            QString::fromStdString(option.description),
                                            QString::fromStdString(option.value)));
    if (!usage.argument.empty())
        parser.addPositionalArgument(QString::fromStdString(usage.argument),
                                     QString::fromStdString(usage.argumentDescription),
                                     QString::fromStdString("[" + usage.argument + "]"));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // A switch this parser does not know (another spelling of a program's own) is no error here: the
    // program's own parser reads the command line after this one.
    parser.parse(arguments);
    if (parser.isSet(help)) {
        // Without an application object the parser cannot name the program itself.
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QString::fromStdString(usage.program));
        // The program's switches as it takes them, with one dash.
        for (const KxProgramUsage::Switch& option : usage.switches)
            if (option.name.size() > 1)
                text.replace(QString::fromStdString("--" + option.name + " "),
                             QString::fromStdString("-" + option.name + "  "));
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", usage.program.c_str(), KxProgramVersion().c_str());
        return 0;
    }
    return std::nullopt;
}
