/*
 * Builds the two bundled template descriptions as cvsfile::Content values and writes them out as
 * .cvs files. Each template starts as a list of rows (CV number, starting value, description with
 * CR LF line breaks), which contentOf sorts and lays into one contiguous run of records; CVs
 * between the rows keep the default undefined record. WriteCVsTemplates makes each folder, writes
 * each image through WriteFileReplacing and stops at the first failure.
 */
#include "decoders/cvs_templates.h"

#include <QDir>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "app/file_helpers.h"

namespace {

// Manufacturer and author texts put into the header of every template.
const QString kMaker = QStringLiteral("Veltrona");
const QString kAuthor = QStringLiteral("Fonarix2");

// One defined CV of a template: its 1-based number, starting value and description.
struct Row {
    int cv;
    uint8_t value;
    QString description;
};

// The run from the first row's CV to the last one's; the CVs between them stay undefined.
cvsfile::Content contentOf(const QString& name, std::vector<Row> rows)
{
    cvsfile::Content c;
    c.decoderName = name;
    c.manufacturer = kMaker;
    c.author = kAuthor;
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.cv < b.cv; });
    // first is the lowest CV minus one; rows must not be empty, since front() and back() are read.
    c.first = int16_t(rows.front().cv - 1);
    // The record count spans the lowest to the highest CV: for QRM, CV513..541 gives 541 - 513 + 1
    // = 29 records, of which 7 are defined.
    c.records.resize(size_t(rows.back().cv - rows.front().cv + 1));
    for (const Row& r : rows) {
        // A record's index is its CV's offset from the lowest CV; two rows with the same CV would
        // leave only one of them in the record.
        cvsfile::Record& rec = c.records[size_t(r.cv - rows.front().cv)];
        rec.defined = 1;
        rec.value = r.value;
        rec.description = r.description;
    }
    return c;
}

// Joins the UTF-8 parts with CR LF, the line break that descriptions use.
QString lines(std::initializer_list<const char*> parts)
{
    QStringList out;
    for (const char* p : parts)
        out << QString::fromUtf8(p);
    return out.join(QStringLiteral("\r\n"));
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // Counts as written only when WriteFileReplacing returns 0.
    return WriteFileReplacing(path, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())) == 0;
}

} // namespace

cvsfile::Content QRM_TemplateContent()
{
    std::vector<Row> rows = {
        {513, 1, lines({"Адрес декодера, биты 0..5",
                        "короткий адрес: 0..63",
                        "длинный адрес (CV541 бит 5): младшие 6 бит адреса 128..511"})},
        {521, 0, lines({"Адрес декодера, биты 6..8 (0..7)",
                        "используется только с длинным адресом (CV541 бит 5)"})},
        {541, 0, lines({"Конфигурация",
                        "бит 5: 1 - длинный адрес 128..511 (CV513 и CV521), 0 - короткий адрес 0..63"})},
    };
    // Adds the four output CVs 515..518, each starting at 5, their texts numbered 1..4.
    for (int k = 1; k <= 4; ++k)
        rows.push_back({514 + k, 5,
                        QStringLiteral("Выход %1: режим и время\r\n").arg(k)
                            + lines({"0 - режим \"вкл/выкл\"",
                                     "1..100 - переключение стрелки, время = значение x 0.1 сек",
                                     "101..255 - режим мигания, время = (значение - 100) x 0.1 сек"})});
    return contentOf(QStringLiteral("QRM"), std::move(rows));
}

cvsfile::Content PTV_TemplateContent()
{
    // CV17 192 and CV18 128 give the long address (192 & 63) * 256 + 128 = 128, while CV29 at 2
    // has bit 5 clear, so the short address in CV1, 3, is the one in use.
    std::vector<Row> rows = {
        {1, 3, lines({"Основной (короткий) адрес 1..127", "действует, когда CV29 бит 5 = 0"})},
        {3, 4, lines({"Задержка ускорения, не меньше 1"})},
        {4, 4, lines({"Задержка торможения, не меньше 1"})},
        {5, 255, lines({"Максимальная скорость, 16..255"})},
        {17, 192, lines({"Длинный адрес, старший байт: 192 + (адрес / 256)",
                         "действует, когда CV29 бит 5 = 1; адрес до 9999"})},
        {18, 128, lines({"Длинный адрес, младший байт: адрес mod 256"})},
        {19, 0, lines({"Адрес состава 1..127, 0 - не используется",
                       "если установлен - основной адрес игнорируется"})},
        {29, 2, lines({"Конфигурация",
                       "бит 0 - реверс",
                       "бит 1 - 28/128 шагов скорости (0 - 14 шагов)",
                       "бит 2 - разрешен аналоговый режим",
                       "бит 5 - длинный адрес (CV17, CV18)"})},
        {50, 0, lines({"Конфигурация 2", "бит 0 - Back EMF"})},
    };

    // The outputs: their effect CV and its parameters, with the ranges the form keeps them in.
    struct Param {
        uint8_t value;
        const char* range;
    };
    // Six starting values for the light outputs and five for FL1 and FL2; each output's count
    // below must match the length of its array.
    const Param lightParams[] = {{127, "0..127"}, {0, "0..127"}, {10, "1..64"},
                                 {10, "1..255"}, {10, "1..255"}, {20, "0..120"}};
    const Param flParams[] = {{127, "0..127"}, {0, "0..127"}, {0, "0..127"}, {0, "0..255"}, {0, "0..255"}};
    const struct {
        int effectCV;
        const char* name;
        const char* effects;
        const Param* params;
        int count;
    } outputs[] = {
        {60, "Свет вперед", "0 - без эффектов, 1 - регулируемая яркость, 2 - gyralite, 3 - мигание, "
                            "4 - mars, 5 - плавное включение", lightParams, 6},
        {70, "Свет назад", "0 - без эффектов, 1 - регулируемая яркость, 2 - gyralite, 3 - мигание, "
                           "4 - mars, 5 - плавное включение", lightParams, 6},
        {80, "Выход FL1", "0 - без эффектов, 1 - регулируемая яркость, 2 - парогенератор, "
                          "3 - управление сцепкой", flParams, 5},
        {90, "Выход FL2", "0 - без эффектов, 1 - регулируемая яркость, 2 - парогенератор, "
                          "3 - управление сцепкой", flParams, 5},
    };
    // Each output adds its effect CV with value 0 and then one CV per parameter: front light
    // 60..66, back light 70..76, FL1 80..85, FL2 90..95.
    for (const auto& o : outputs) {
        const QString name = QString::fromUtf8(o.name);
        rows.push_back({o.effectCV, 0, name + QStringLiteral(": эффект\r\n") + QString::fromUtf8(o.effects)});
        for (int k = 1; k <= o.count; ++k)
            rows.push_back({o.effectCV + k, o.params[k - 1].value,
                            name + QStringLiteral(": параметр %1 эффекта (%2)\r\nзначение зависит от выбранного эффекта")
                                       .arg(k)
                                       .arg(QString::fromUtf8(o.params[k - 1].range))});
    }
    // With CV1 the lowest and CV95 the highest row, first is 0 and the file holds 95 records.
    return contentOf(QStringLiteral("PTV"), std::move(rows));
}

QString WriteCVsTemplates(const QString& templatesDir)
{
    const struct {
        const char* folder;
        const char* file;
        cvsfile::Content (*content)();
    } files[] = {
        {"QGB", "QRM.cvs", &QRM_TemplateContent},
        {"PTV", "PTV.cvs", &PTV_TemplateContent},
    };
    for (const auto& f : files) {
        const QString folder = templatesDir + QLatin1Char('/') + QLatin1String(f.folder);
        const QString path = folder + QLatin1Char('/') + QLatin1String(f.file);
        // mkpath also succeeds for a folder that already exists; a failure returns at once with
        // the path, and later files are not written.
        if (!QDir().mkpath(folder) || !writeFile(path, cvsfile::write(f.content())))
            return QStringLiteral("cannot write ") + path;
    }
    return QString();
}
