#include "app/ui/about.h"

#include "platform/ui/guard.h"

TForm_About* Form_About = nullptr;

namespace {
constexpr char kVersion[] = "2.0.0";
constexpr char kReleaseDate[] = "12.12.2026";
} // namespace

TForm_About::TForm_About(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setFixedSize(500, 400);
    Memo1->setPlainText(AboutText());
    platform::connectGuarded(Button1, &QPushButton::clicked, this, [this](auto&&...) { Button1Click(); });
}

void TForm_About::Button1Click() { close(); }

QString TForm_About::AboutText()
{
    const QStringList lines = {
        QString(),
        QStringLiteral("Программа \"Fonarix2\""),
        QStringLiteral("Ver   ") + QLatin1String(kVersion),
        QStringLiteral("Дата   ") + QLatin1String(kReleaseDate),
        QString(),
        QStringLiteral("Поддержка, описание и новые версии программы - на сайте производителя "
                       "декодеров Veltrona."),
        QStringLiteral("____________________________________________________"),
        QStringLiteral("Возможности."),
        QStringLiteral("- Создание и изменение звуковых проектов для звуковых декодеров Quorix2."),
        QStringLiteral("- Загрузка звукового проекта в декодеры Quorix1 и Quorix2. Для декодеров "
                       "Quorix первого поколения используйте программу первого поколения."),
        QStringLiteral("- Загрузка софта в декодеры Quorix2, PTV2 и WZN Micro."),
        QStringLiteral("- Настройка других декодеров Veltrona и декодеров других производителей "
                       "чтением и записью CV способом, общим для всех DCC декодеров."),
        QStringLiteral("- Тестовая командная DCC станция: два локомотива, любое количество "
                       "декодеров аксессуаров, нагрузка не более 1.8 А, защита от перегрузки и "
                       "короткого замыкания, защита от зависания компьютера."),
        QStringLiteral("- Графический интерфейс на русском языке (Linux)."),
    };
    return lines.join(QLatin1Char('\n'));
}
