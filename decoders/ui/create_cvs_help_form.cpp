#include "decoders/ui/create_cvs_help_form.h"

#include <QStringList>

#include "platform/ui/guard.h"

TForm_CreateCVsHelp* Form_CreateCVsHelp = nullptr;

TForm_CreateCVsHelp::TForm_CreateCVsHelp(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    Memo1->setPlainText(HelpText());
    platform::connectGuarded(Close_Button, &QPushButton::clicked, this, [this] { Close_ButtonClick(); });
}

TForm_CreateCVsHelp::~TForm_CreateCVsHelp()
{
    if (Form_CreateCVsHelp == this)
        Form_CreateCVsHelp = nullptr;
}

void TForm_CreateCVsHelp::Close_ButtonClick()
{
    close();
}

QString TForm_CreateCVsHelp::HelpText()
{
    const QStringList lines = {
        QStringLiteral("Мастер создания описаний декодеров."),
        QString(),
        QStringLiteral("Описание декодера - это список его CV с комментарием к каждой CV."),
        QStringLiteral("CV добавляются в список и удаляются из него по одной"),
        QStringLiteral("(\"Операции с одной CV\") или целым диапазоном (\"Операции с диапазоном CVs\")."),
        QString(),
        QStringLiteral("Кнопка \"Найти читаемые CVs в диапазоне\" читает из декодера все CV"),
        QStringLiteral("диапазона \"От\" - \"До\" и заносит в список те, что удалось прочитать."),
        QStringLiteral("Неиспользуемые CV обычно читаются как 0 или 255. Значение, отличное"),
        QStringLiteral("от 0 и 255, подсказывает, что CV используется; ее назначение ищите"),
        QStringLiteral("в инструкции к декодеру. Повторное нажатие на кнопку во время чтения"),
        QStringLiteral("останавливает его."),
        QString(),
        QStringLiteral("Производителя декодера называет код в CV8 (255 - Veltrona)."),
        QStringLiteral("CV, назначение которых не описано, лучше не перепрограммировать."),
        QString(),
        QStringLiteral("Локомотивные декодеры используют CV1..CV512, как правило первые 100..200,"),
        QStringLiteral("и почти все позволяют их читать (кроме некоторых декодеров освещения)."),
        QStringLiteral("CV стационарных декодеров начинаются с CV513, обычно их 20..100,"),
        QStringLiteral("и читать их позволяют не все такие декодеры."),
        QString(),
        QStringLiteral("Сохраненный список открывают в окне \"Другие декодеры\": там CV декодера"),
        QStringLiteral("читаются и записываются, а настройки можно сохранить в файл и перенести"),
        QStringLiteral("в другой декодер, но только той же модели."),
        QString(),
        QStringLiteral("Если запись списка в декодер прерывается ошибкой, чаще всего причина -"),
        QStringLiteral("CV, доступная только для чтения (например CV8), или значение, которое"),
        QStringLiteral("эта версия декодера не принимает. Удалите такую CV из списка,"),
        QStringLiteral("отметьте ее \"Только для чтения\" или введите допустимое значение."),
    };
    return lines.join(QLatin1Char('\n'));
}
