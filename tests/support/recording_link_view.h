#pragma once
// A LinkView that writes down what the link shows, for tests of the link without a window:
//
//   testsupport::RecordingLinkView view;      // installed as PROG::View while it lives
//   ... view.texts[LinkField::ProgrammerText] ... view.calls ...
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
        calls.push_back("text " + name(field) + " " + text.toStdString());
    }
    void setEnabled(LinkField field, bool on) override
    {
        enabled[field] = on;
        calls.push_back((on ? "enable " : "disable ") + name(field));
    }
    void setProgress(LinkField field, int position) override
    {
        calls.push_back("progress " + name(field) + " " + std::to_string(position));
    }
    void repaint(LinkField field) override { calls.push_back("repaint " + name(field)); }
    void stationLost() override { calls.push_back("station lost"); }

    std::map<LinkField, QString> texts;   // the last text of each field
    std::map<LinkField, bool> enabled;    // the last state of each field
    std::vector<std::string> calls;       // everything, in order

private:
    static std::string name(LinkField field)
    {
        switch (field) {
        case LinkField::ProgrammerText: return "ProgrammerText";
        case LinkField::Baud: return "Baud";
        case LinkField::PortControls: return "PortControls";
        case LinkField::DecoderControls: return "DecoderControls";
        }
        return "?";
    }
};

} // namespace testsupport
