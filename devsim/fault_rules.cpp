#include "devsim/fault_rules.h"

#include <utility>

namespace devsim {

FaultRule FaultRule::silence(uint8_t command, int occurrence)
{
    return {.command = command, .occurrence = occurrence, .action = Action::Silence};
}

FaultRule FaultRule::ignore(uint8_t command, int occurrence)
{
    return {.command = command, .occurrence = occurrence, .action = Action::Ignore};
}

FaultRule FaultRule::delay(uint8_t command, int delayMs, int occurrence)
{
    return {.command = command, .occurrence = occurrence, .action = Action::Delay, .delayMs = delayMs};
}

FaultRule FaultRule::replace(uint8_t command, std::vector<uint8_t> bytes, int occurrence)
{
    return {.command = command, .occurrence = occurrence, .action = Action::Replace,
            .bytes = std::move(bytes)};
}

FaultRule FaultRule::shortAnswer(uint8_t command, int count, int occurrence)
{
    return {.command = command, .occurrence = occurrence, .action = Action::Short, .count = count};
}

FaultRule FaultRule::garbage(uint8_t command, std::vector<uint8_t> bytes, int occurrence)
{
    return {.command = command, .occurrence = occurrence, .action = Action::Garbage,
            .bytes = std::move(bytes)};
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
