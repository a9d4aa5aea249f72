#include "devsim/fault_rules.h"

#include <utility>

namespace devsim {

namespace {
FaultRule make(uint8_t command, int occurrence, FaultRule::Action action)
{
    FaultRule r;
    r.command = command;
    r.occurrence = occurrence;
    r.action = action;
    return r;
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

int FaultTable::countFrame(uint8_t command)
{
    return ++counts_[command];
}

const FaultRule* FaultTable::find(uint8_t command, int occurrence, int stage) const
{
    for (const FaultRule& r : rules_) {
        if (r.command == command && r.stage == stage && (r.occurrence == 0 || r.occurrence == occurrence))
            return &r;
    }
    return nullptr;
}

void FaultTable::resetCounts()
{
    counts_.assign(256, 0);
}

} // namespace devsim
