#include "devsim/fault_rules.h"

#include <utility>

namespace devsim {

namespace {

FaultRule make(uint8_t command, int occurrence, FaultRule::Action action)
{
    return {.command = command, .occurrence = occurrence, .action = action};
}

} // namespace

FaultRule FaultRule::silence(uint8_t command, int occurrence)
{
    return make(command, occurrence, Action::Silence);
}

FaultRule FaultRule::ignore(uint8_t command, int occurrence)
{
    return make(command, occurrence, Action::Ignore);
}

FaultRule FaultRule::delay(uint8_t command, int delayMs, int occurrence)
{
    FaultRule r = make(command, occurrence, Action::Delay);
    r.delayMs = delayMs;
    return r;
}

FaultRule FaultRule::replace(uint8_t command, std::vector<uint8_t> bytes, int occurrence)
{
    FaultRule r = make(command, occurrence, Action::Replace);
    r.bytes = std::move(bytes);
    return r;
}

FaultRule FaultRule::shortAnswer(uint8_t command, int count, int occurrence)
{
    FaultRule r = make(command, occurrence, Action::Short);
    r.count = count;
    return r;
}

FaultRule FaultRule::garbage(uint8_t command, std::vector<uint8_t> bytes, int occurrence)
{
    FaultRule r = make(command, occurrence, Action::Garbage);
    r.bytes = std::move(bytes);
    return r;
}

FaultRule FaultRule::refuse(uint8_t command, int occurrence)
{
    return make(command, occurrence, Action::Refuse);
}

FaultRule FaultRule::noEffect(uint8_t command, int occurrence)
{
    return make(command, occurrence, Action::NoEffect);
}

FaultRule FaultRule::nack(uint8_t command, int cv, int occurrence)
{
    FaultRule r = make(command, occurrence, Action::Nack);
    r.cv = cv;
    return r;
}

FaultRule FaultRule::dropLink(uint8_t command, int occurrence)
{
    return make(command, occurrence, Action::DropLink);
}

FaultRule FaultRule::reboot(uint8_t command, int occurrence)
{
    return make(command, occurrence, Action::Reboot);
}

int FaultTable::countFrame(uint8_t command)
{
    return ++counts_[command];
}

const FaultRule* FaultTable::find(uint8_t command, int occurrence, int stage, int cv) const
{
    for (const FaultRule& r : rules_) {
        if (r.command == command && r.stage == stage && (r.occurrence == 0 || r.occurrence == occurrence)
            && (r.cv == 0 || r.cv == cv))
            return &r;
    }
    return nullptr;
}

void FaultTable::resetCounts()
{
    counts_.assign(256, 0);
}

bool shapeAnswer(const FaultRule* rule, std::vector<uint8_t>& bytes, int64_t& dueMs)
{
    if (!rule)
        return true;
    switch (rule->action) {
    case FaultRule::Action::Ignore:
    case FaultRule::Action::Silence:
        return false;
    case FaultRule::Action::Delay:
        dueMs += rule->delayMs;
        break;
    case FaultRule::Action::Replace:
        bytes = rule->bytes;
        break;
    case FaultRule::Action::Short:
        if (rule->count >= 0 && static_cast<size_t>(rule->count) < bytes.size())
            bytes.resize(static_cast<size_t>(rule->count));
        break;
    case FaultRule::Action::Garbage:
        bytes.insert(bytes.begin(), rule->bytes.begin(), rule->bytes.end());
        break;
    default:
        break;
    }
    return true;
}

} // namespace devsim
