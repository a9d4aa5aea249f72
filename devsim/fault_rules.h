#pragma once
// Faults the simulated devices inject into their answers, by rule: which command, which of its
// occurrences, which answer of the frame, and what goes wrong. A small table that tests fill.
#include <cstdint>
#include <vector>

namespace devsim {

struct FaultRule {
    enum class Action {
        Ignore,    // the frame is dropped unseen: no effect, no answer
        Silence,   // the device acts on the frame but its answer never comes
        Delay,     // the answer comes delayMs later than usual
        Replace,   // the answer is replaced by bytes (a wrong answer byte, a made-up answer)
        Short,     // only the first count bytes of the answer are sent
        Garbage,   // bytes are sent before the real answer
    };

    uint8_t command = 0;  // the frame's command byte
    int occurrence = 0;   // 1 = the first frame with this command, 2 = the second, ...; 0 = every
    int stage = 0;        // which answer of the frame (a service-mode frame answers twice): 0, 1
    Action action = Action::Silence;
    int delayMs = 0;                 // Delay
    std::vector<uint8_t> bytes = {}; // Replace, Garbage
    int count = 0;                   // Short

    // Convenience makers for the common cases.
    static FaultRule silence(uint8_t command, int occurrence = 0);
    static FaultRule ignore(uint8_t command, int occurrence = 0);
    static FaultRule delay(uint8_t command, int delayMs, int occurrence = 0);
    static FaultRule replace(uint8_t command, std::vector<uint8_t> bytes, int occurrence = 0);
    static FaultRule shortAnswer(uint8_t command, int count, int occurrence = 0);
    static FaultRule garbage(uint8_t command, std::vector<uint8_t> bytes, int occurrence = 0);
    FaultRule& atStage(int s) { stage = s; return *this; }
};

// The rules in force and how often each command has been seen.
class FaultTable {
public:
    void add(const FaultRule& rule) { rules_.push_back(rule); }
    void clear() { rules_.clear(); }
    const std::vector<FaultRule>& rules() const { return rules_; }

    // Counts a received frame with this command; returns its occurrence number (1-based).
    int countFrame(uint8_t command);
    // The first rule for this command, occurrence and answer stage, or null.
    const FaultRule* find(uint8_t command, int occurrence, int stage) const;
    // Forgets the counts (not the rules).
    void resetCounts();

private:
    std::vector<FaultRule> rules_;
    std::vector<int> counts_ = std::vector<int>(256, 0);
};

} // namespace devsim
