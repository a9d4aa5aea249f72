#pragma once
// A recorder of what a link shows, for tests of the link without a window: connected to the
// link's signals while it lives.
//
//   testsupport::LinkRecorder view(prog);     // records prog's signals
//   ... view.texts[LinkField::UpInfo] ... view.calls ...
//
// It answers the link as the window and the session do: the station stop resets the link,
// generation is the open project's decoder generation, the decoder's CV count is taken into
// cvCount, the end of a decoder link shows "Нет связи с декодером" in both decoder lines, and
// the link's boxes and questions go to the program's dialogs (a test's scripted ones). onCall,
// when set, sees every call as it is recorded (a test acts in the middle of a loop).
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "link/link_field.h"
#include "link/prog.h"
#include "link/ui/prog_form.h"

namespace testsupport {

class LinkRecorder {
public:
    LinkRecorder() = default;
    explicit LinkRecorder(PROG& link) { attach(link); }
    ~LinkRecorder()
    {
        if (link_)
            link_->ProjectGeneration = nullptr;
    }
    LinkRecorder(const LinkRecorder&) = delete;
    LinkRecorder& operator=(const LinkRecorder&) = delete;

    // Records link from now on (and no link it recorded before).
    void attach(PROG& link)
    {
        if (link_)
            link_->ProjectGeneration = nullptr;
        context_ = std::make_unique<QObject>();
        QObject* c = context_.get();
        link_ = &link;
        QObject::connect(&link, &PROG::textChanged, c, [this](LinkField field, const QString& text) {
            texts[field] = text;
            record("text " + name(field) + " " + text.toStdString());
        });
        QObject::connect(&link, &PROG::textAppended, c, [this](LinkField field, const QString& text) {
            texts[field] += text;
            record("append " + name(field) + " " + text.toStdString());
        });
        QObject::connect(&link, &PROG::enabledChanged, c, [this](LinkField field, bool on) {
            enabled[field] = on;
            record((on ? "enable " : "disable ") + name(field));
        });
        QObject::connect(&link, &PROG::progressChanged, c, [this](LinkField field, int position) {
            record("progress " + name(field) + " " + std::to_string(position));
        });
        QObject::connect(&link, &PROG::progressRangeChanged, c, [this](LinkField field, int minimum, int maximum) {
            record("range " + name(field) + " " + std::to_string(minimum) + " " + std::to_string(maximum));
        });
        QObject::connect(&link, &PROG::paintRequested, c, [this](LinkField field) { record("repaint " + name(field)); });
        QObject::connect(&link, &PROG::stationLost, c, [this] { record("station lost"); });
        QObject::connect(&link, &PROG::stopStation, c, [this] {
            record("stop station");
            link_->ResetLink();
        });
        QObject::connect(&link, &PROG::decoderCvCount, c, [this](int count) {
            cvCount = count;
            record("cv count " + std::to_string(count));
        });
        QObject::connect(&link, &PROG::controllerDecoderLinked, c, [this] { record("PTV2 form"); });
        QObject::connect(&link, &PROG::decoderLinkEnded, c, [this] {
            texts[LinkField::UpInfo] = texts[LinkField::DnInfo] = QString::fromUtf8(decoderinfo::kDecoderLostText);
            record("decoder link ended");
        });
        QObject::connect(&link, &PROG::busy, c, [this](bool on) { busyDepth += on ? 1 : -1; });
        ShowLinkMessages(link, c);
        link.ProjectGeneration = [this] { return generation; };
    }

    std::function<void(const std::string& call)> onCall;
    int generation = 0;                   // the open project's decoder generation
    int cvCount = -1;                     // the count the project's CV set last took, -1 none
    int busyDepth = 0;                    // the link's busy signals not yet ended

    std::map<LinkField, QString> texts;   // the last text of each field
    std::map<LinkField, bool> enabled;    // the last state of each field
    std::vector<std::string> calls;       // everything, in order

    void record(const std::string& call)
    {
        calls.push_back(call);
        if (onCall)
            onCall(call);
    }

    // The calls that name a field, in order ("text UpInfo Нет связи", "repaint UpInfo", ...).
    std::vector<std::string> callsFor(LinkField field) const
    {
        std::vector<std::string> out;
        const std::string n = " " + name(field);
        for (const std::string& c : calls) {
            const size_t at = c.find(n);
            if (at != std::string::npos && (at + n.size() == c.size() || c[at + n.size()] == ' '))
                out.push_back(c);
        }
        return out;
    }

    static std::string name(LinkField field)
    {
        static const std::map<LinkField, const char*> names = {
            {LinkField::ProgrammerText, "ProgrammerText"}, {LinkField::Baud, "Baud"},
            {LinkField::PortControls, "PortControls"}, {LinkField::DecoderControls, "DecoderControls"},
            {LinkField::SoundUpload, "SoundUpload"}, {LinkField::FirmwareUpload, "FirmwareUpload"},
            {LinkField::StationSwitch, "StationSwitch"}, {LinkField::Window, "Window"},
            {LinkField::UpInfo, "UpInfo"}, {LinkField::Ptv2UpInfo, "Ptv2UpInfo"},
            {LinkField::DnInfo, "DnInfo"}, {LinkField::DnName, "DnName"},
            {LinkField::DnAssemblyEdit, "DnAssemblyEdit"}, {LinkField::DnAssembly, "DnAssembly"},
            {LinkField::DnDate, "DnDate"}, {LinkField::DnLType, "DnLType"}, {LinkField::DnLAdde, "DnLAdde"},
            {LinkField::DnLayOut, "DnLayOut"}, {LinkField::DnInts, "DnInts"},
            {LinkField::LoadedProject, "LoadedProject"}, {LinkField::Status, "Status"},
            {LinkField::LoadMCRez, "LoadMCRez"}, {LinkField::LoaderGroup, "LoaderGroup"},
            {LinkField::LoaderProgress, "LoaderProgress"}, {LinkField::CodeProgress, "CodeProgress"},
            {LinkField::TestOk, "TestOk"},
            {LinkField::TestNotOk, "TestNotOk"}, {LinkField::TestNoRx, "TestNoRx"},
            {LinkField::Prog1, "Prog1"}, {LinkField::Prog2, "Prog2"}, {LinkField::Bytes, "Bytes"},
            {LinkField::Loaded, "Loaded"},
        };
        const auto it = names.find(field);
        return it == names.end() ? "?" : it->second;
    }

private:
    std::unique_ptr<QObject> context_;   // the connections to the link recorded now
    QPointer<PROG> link_;
};

} // namespace testsupport
