// Writes the template descriptions that come with the program (decoders/cvs_templates.h) into
// a program folder's default template folder: make_cvs_templates <program folder>.
#include <QString>
#include <cstdio>

#include "decoders/cvs_templates.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_cvs_templates <program folder>\n");
        return 2;
    }
    const QString error =
        WriteCVsTemplates(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/DecodersCVs/TemplatesCVs"));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "make_cvs_templates: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
