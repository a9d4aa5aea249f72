#pragma once
// A LinkView that writes down what the link shows, for tests of the link without a window:
//
//   testsupport::RecordingLinkView view;      // installed as PROG::View while it lives
//   view.link = &prog;                        // the station stop resets this link, as the window's does
//   ... view.texts[LinkField::UpInfo] ... view.calls ...
//
// What the link asks of the window is answered from its members: generation (the open
// project's decoder generation), endless (the endless-search check box, asked on every poll).
// onCall, when set, sees every call as it is recorded (a test acts in the middle of a loop).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "link/link_view.h"
#include "link/prog.h"

namespace testsupport {

class RecordingLinkView : public LinkView {
public:
    RecordingLinkView() { PROG::View = this; }
    ~RecordingLinkView() override { PROG::View = nullptr; }
    RecordingLinkView(const RecordingLinkView&) = delete;
    RecordingLinkView& operator=(const RecordingLinkView&) = delete;

    void setText(LinkField field, const QString& text) override
    {
        texts[field] = text;
        record("text " + name(field) + " " + text.toStdString());
    }
    void appendText(LinkField field, const QString& text) override
    {
        texts[field] += text;
        record("append " + name(field) + " " + text.toStdString());
    }
    void setEnabled(LinkField field, bool on) override
    {
        enabled[field] = on;
        record((on ? "enable " : "disable ") + name(field));
    }
    void setProgress(LinkField field, int position) override
    {
        record("progress " + name(field) + " " + std::to_string(position));
    }
    void repaint(LinkField field) override { record("repaint " + name(field)); }
    void stationLost() override { record("station lost"); }
    void stopStation() override
    {
        record("stop station");
        if (link)
            link->ResetLink();
    }
    int projectGeneration() override { return generation; }
    void takeDecoderCvCount(int count) override
    {
        cvCount = count;
        record("cv count " + std::to_string(count));
    }
    bool endlessPolaritySearch() override { return endless && endless(); }
    void showPtv2Form() override { record("PTV2 form"); }

    std::function<void(const std::string& call)> onCall;
    PROG* link = nullptr;                 // reset by the station stop when set
    int generation = 0;                   // the open project's decoder generation
    std::function<bool()> endless;        // the endless-search check box; unset: not ticked
    int cvCount = -1;                     // the count the project's CV set last took, -1 none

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
            {LinkField::LoadMCRez, "LoadMCRez"}, {LinkField::TestOk, "TestOk"},
            {LinkField::TestNotOk, "TestNotOk"}, {LinkField::TestNoRx, "TestNoRx"},
        };
        const auto it = names.find(field);
        return it == names.end() ? "?" : it->second;
    }
};

} // namespace testsupport
