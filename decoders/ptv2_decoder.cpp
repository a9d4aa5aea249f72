#include "decoders/ptv2_decoder.h"

#include <algorithm>

#include "decoders/ptv2_cvs.h"

namespace {

constexpr int kControllerMemory = 0x10000;   // the decoder's controller addresses are 16 bits
constexpr int kConfigCV = 29;

// The hourglass for as long as an operation runs, however it ends.
class BusyScope {
public:
    explicit BusyScope(T_PTV2_Decoder& decoder) : decoder_(decoder) { emit decoder_.busy(true); }
    ~BusyScope() { emit decoder_.busy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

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

void T_PTV2_Decoder::Connect(T_PTV2_Link& link)
{
    if (link.decoderLinked()) {
        if (ShowDecoderInfo(link) == 0)
            return;
        emit decoderButtonsEnabled(false);
    }
    emit lineChanged(Line::UpInfo, QStringLiteral("Коннектимся."), true);
    emit stationStopWanted();
    link.purgePort();
    ConnectAuto(link);
}

int T_PTV2_Decoder::ConnectAuto(T_PTV2_Link& link)
{
    for (const T_PTV2_Link::Attempt& a : link.linkAttempts())
        if (ConnectAtBaud(link, a.baud, a.code) == 0)
            return 0;
    return -1;
}

int T_PTV2_Decoder::ConnectAtBaud(T_PTV2_Link& link, const QString& baud, uint8_t code)
{
    if (link.linkDecoder(baud, code) != 0)
        return -1;
    return ShowDecoderInfo(link) < 0 ? -1 : 0;
}

int T_PTV2_Decoder::ShowDecoderInfo(T_PTV2_Link& link)
{
    T_PTV2_Link::Identity id;
    if (link.connectDecoder(id) == 0)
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

int T_PTV2_Decoder::ReadCVImage(T_PTV2_Link& link, const T_PTV2_Link::Identity& id, uint8_t* image, Line status)
{
    const int n = id.cvCount;
    emit lineChanged(status, QStringLiteral("Читаем ") + QString::number(n) + QStringLiteral(" CVs"), true);
    // An erased or damaged header announces 0, 0xFFFF, more than the buffer holds, or an image
    // that would run past the end of the controller's 64 KB.
    if (n <= 0 || n > kCVImageSize || id.cvImageAddress < 0 || id.cvImageAddress + n > kControllerMemory)
        return -2;
    for (int at = 0; at < n; at += kReadChunk) {
        if (link.readDecoderMemory(id.cvImageAddress + at, image + at, std::min(kReadChunk, n - at)) != 0) {
            ShowLinkLost(link);
            return -1;
        }
    }
    return 0;
}

void T_PTV2_Decoder::ShowLinkLost(T_PTV2_Link& link)
{
    link.forgetDecoder();
    emit decoderLinkLost(noLinkText());
    emit lineChanged(Line::UpInfo, noLinkText(), false);
    emit decoderButtonsEnabled(false);
}

void T_PTV2_Decoder::ReadCVs(T_PTV2_Link& link)
{
    emit lineChanged(Line::ReadStatus, QString(), true);
    if (!link.decoderLinked()) {
        emit lineChanged(Line::UpInfo, noLinkText(), false);
        return;
    }
    const BusyScope busy(*this);
    T_PTV2_Link::Identity id;
    if (link.connectDecoder(id) == 0) {
        emit lineChanged(Line::UpInfo, noLinkText(), false);
        return;
    }
    const int n = id.cvCount;
    uint8_t image[kCVImageSize] = {};
    if (ReadCVImage(link, id, image, Line::ReadStatus) != 0) {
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
