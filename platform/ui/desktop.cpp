/*
 * Prepares the desktop once per application: setUpDesktop applies the pixel-sized program font,
 * then tries to install Qt's Russian translation, then installs the accessibility descriptions. A
 * missing translation is ignored, and the program goes on in English.
 */
#include "platform/ui/desktop.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/ui/accessibility.h"

namespace platform {

QFont programFont()
{
    const QString family = QStringLiteral("DejaVu Sans");
    QFont font = QFontDatabase::families().contains(family) ? QFont(family)
                                                            : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(12);
    return font;
}

bool loadQtTranslation(QApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The translator has app as its parent, so it would otherwise stay alive until exit; it is
        // deleted as soon as loading fails.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void setUpDesktop(QApplication& app)
{
    QApplication::setFont(programFont());
    loadQtTranslation(app);
    installAccessibility();
}

} // namespace platform
