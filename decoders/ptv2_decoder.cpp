#include "decoders/ptv2_decoder.h"

#include <algorithm>

#include "decoders/ptv2_cvs.h"

namespace {

constexpr int kControllerMemory = 0x10000;   // the decoder's controller addresses are 16 bits
constexpr int kConfigCV = 29;

// The hourglass for as long as an operation runs, however it ends.
class DecoderBusy {
public:
    explicit DecoderBusy(T_PTV2_Decoder& decoder) : decoder_(decoder) { emit decoder_.busy(true); }
    ~DecoderBusy() { emit decoder_.busy(false); }
    DecoderBusy(const DecoderBusy&) = delete;
    DecoderBusy& operator=(const DecoderBusy&) = delete;

private:
    T_PTV2_Decoder& decoder_;
};

const QString& noLinkText()
{
    static const QString text = QStringLiteral("Нет связи с декодером");
    return text;
}

} // namespace

T_PTV2_Decoder::T_PTV2_Decoder(T_PTV2_CVs& list) : list_(list) {}

void T_PTV2_Decoder::Connect(Programmer& programmer, const LinkSettings& settings)
{
    if (programmer.HasLinkedDecoder()) {
        if (ShowDecoderInfo(programmer) == 0)
            return;
        emit decoderButtonsEnabled(false);
    }
    emit lineChanged(Line::UpInfo, QStringLiteral("Коннектимся."), true);
    emit stationStopWanted();
    programmer.Purge();
    ConnectAuto(programmer, settings);
}

int T_PTV2_Decoder::ConnectAuto(Programmer& programmer, const LinkSettings& settings)
{
    for (const LinkAttempt& a : LinkAttempts(settings.baud))
        if (ConnectAtBaud(programmer, QString::fromLatin1(a.baud), a.code, settings.dccTimeOut) == 0)
            return 0;
    return -1;
}

int T_PTV2_Decoder::ConnectAtBaud(Programmer& programmer, const QString& baud, uint8_t code, uint16_t dccTimeOut)
{
    if (programmer.LinkDecoderHandshake(baud, code, dccTimeOut) != 0)
        return -1;
    return ShowDecoderInfo(programmer) < 0 ? -1 : 0;
}

int T_PTV2_Decoder::ShowDecoderInfo(Programmer& programmer)
{
    DecoderIdentity id;
    if (programmer.ReadDecoderIdentity(id) == 0)
        return -1;
    emit decoderIdentified();
    if (id.kind != kDecoderKind) {
        // The buttons stay grey: the line says why.
        emit lineChanged(Line::UpInfo,
                         QStringLiteral("Подключен декодер ") + id.name + QStringLiteral(": это не PTV2 и не WZN Micro"),
                         false);
        return -1;
    }
    emit lineChanged(Line::UpInfo, id.line, false);
    emit decoderButtonsEnabled(true);
    return 0;
}

int T_PTV2_Decoder::ReadCVImage(Programmer& programmer, const DecoderIdentity& id, uint8_t* image, Line status)
{
    const int n = id.cvCount;
    emit lineChanged(status, QStringLiteral("Читаем ") + QString::number(n) + QStringLiteral(" CVs"), true);
    // An erased or damaged header announces 0, 0xFFFF, more than the buffer holds, or an image
    // that would run past the end of the controller's 64 KB.
    if (n <= 0 || n > kCVImageSize || id.cvImageAddress < 0 || id.cvImageAddress + n > kControllerMemory)
        return -2;
    for (int at = 0; at < n; at += kReadChunk) {
        if (programmer.ReadMemory(image + at, uint16_t(id.cvImageAddress + at), std::min(kReadChunk, n - at)) != 1) {
            ShowLinkLost(programmer);
            return -1;
        }
    }
    return 0;
}

void T_PTV2_Decoder::ShowLinkLost(Programmer& programmer)
{
    programmer.EndDecoderLink();
    emit decoderLinkLost(noLinkText());
    emit lineChanged(Line::UpInfo, noLinkText(), false);
    emit decoderButtonsEnabled(false);
}

void T_PTV2_Decoder::ReadCVs(Programmer& programmer)
{
    emit lineChanged(Line::ReadStatus, QString(), true);
    if (!programmer.HasLinkedDecoder()) {
        emit lineChanged(Line::UpInfo, noLinkText(), false);
        return;
    }
    const DecoderBusy busy(*this);
    DecoderIdentity id;
    if (programmer.ReadDecoderIdentity(id) == 0) {
        emit lineChanged(Line::UpInfo, noLinkText(), false);
        return;
    }
    const int n = id.cvCount;
    uint8_t image[kCVImageSize] = {};
    if (ReadCVImage(programmer, id, image, Line::ReadStatus) != 0) {
        emit lineChanged(Line::ReadStatus, QStringLiteral("Неудача"), true);
        return;
    }
    // CV29 first, so that the address controls know short from long before CV1, CV17 and
    // CV18 arrive; it comes again in its turn.
    if (n >= kConfigCV)
        list_.CV(kConfigCV)->SetValue(image[kConfigCV - 1]);
    for (int i = 0; i < n; ++i)
        list_.Cv[i].SetValue(image[i]);
    list_.SetUndefNonPTV2();
    list_.ShowInGrid();
    emit lineChanged(Line::ReadStatus, QStringLiteral("Ok, считали ") + QString::number(n) + QStringLiteral(" CVs"), true);
}

int T_PTV2_Decoder::WriteCVs(Programmer& programmer)
{
    const auto status = [this](const QString& text) { emit lineChanged(Line::WriteStatus, text, true); };
    status(QString());
    const DecoderBusy busy(*this);
    status(QStringLiteral("Чтение текущих настроек декодера"));
    if (!programmer.HasLinkedDecoder()) {
        emit lineChanged(Line::UpInfo, QStringLiteral("Нет связи с декодером. Необходимо установить связь"), false);
        emit decoderButtonsEnabled(false);
        return -1;
    }
    DecoderIdentity id;
    if (programmer.ReadDecoderIdentity(id) == 0) {
        emit lineChanged(Line::UpInfo, QStringLiteral("Потеряна связь с декодером. Необходимо установить связь"),
                         false);
        emit decoderButtonsEnabled(false);
        return -1;
    }
    const int n = id.cvCount;
    uint8_t image[kCVImageSize] = {};
    // Nothing is written without knowing what the decoder holds.
    const int read = ReadCVImage(programmer, id, image, Line::WriteStatus);
    if (read != 0) {
        if (read == -2)
            status(QStringLiteral("Неудача"));
        return -1;
    }
    status(QStringLiteral("Текущие настройки считаны успешно"));

    emit decoderButtonsEnabled(false);
    // The programmer's list write: the defined CVs the decoder has, without those it holds
    // already, service mode begun by the reset packet alone.
    CVListWrite write;
    for (int i = 0; i < n; ++i) {
        const T_BASIC_CV& cv = list_.Cv[i];
        if (cv.Defined)
            write.cvs.push_back({i + 1, cv.Value, cv.ReadOnly != 0});
    }
    write.identifyProgrammer = false;
    write.current = std::span<const uint8_t>(image, size_t(n));
    const auto what = [](int number, uint8_t value) {
        return QStringLiteral("Запись CV") + QString::number(number) + QLatin1Char('=') + QString::number(value);
    };
    CVListProgress progress;
    progress.started = [&] { status(QStringLiteral("Запись измененных настроек")); };
    progress.unchanged = [&](int number, uint8_t value) {
        status(what(number, value) + QStringLiteral(" (значение не изменялось)"));
    };
    progress.writing = [&](int number, uint8_t value) { status(what(number, value)); };
    progress.failed = [this](int number, uint8_t value) {
        emit messageWanted(QStringLiteral("При записи CV") + QString::number(number) + QLatin1Char('=')
                               + QString::number(value)
                               + QStringLiteral("\nпроизошла ошибка, возможно это значение вне допустимого "
                                                "диапазона\nдля этой версии декодера"),
                           QStringLiteral("ОШИБКА"));
    };
    const int changed = WriteServiceCVs(programmer, write, progress);
    if (changed == -1)
        emit lineChanged(Line::UpInfo, noLinkText(), false);
    if (changed < 0)
        return -1;
    status(QStringLiteral("Ok, Записано ") + QString::number(n) + QStringLiteral(" CVs.  Из них изменено ")
           + QString::number(changed) + QStringLiteral(" CVs"));
    return changed;
}
