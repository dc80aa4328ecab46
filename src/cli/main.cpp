// vornsim-cli: the unit from a terminal or a script, on the tool's own link engine, model and file
// store, without a window. See README.md beside this file.

#include "cli/Program.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void writeUtf8(std::FILE* stream, const QString& text)
{
    // UTF-8 whatever the locale: register names with diacritics must come through a C locale too.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);  // a monitor's lines reach a pipe as they come
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    vorn::cli::Program program([](const QString& t) { writeUtf8(stdout, t); },
                               [](const QString& t) { writeUtf8(stderr, t); });
    return program.run(arguments);
}
