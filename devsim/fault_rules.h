#pragma once
// Faults the simulated devices inject into their answers, by rule: which command, which of its
// occurrences, which answer of the frame, and what goes wrong. A small table that tests fill.
//
// The programmer keeps a table for its own frames (ping, identify, 'p', the link frames); each
// decoder keeps one for what reaches it: its resident commands over the link (keyed by the
// command byte: '0', '1', '3', '8', '6', '<', 0x03, 0x02, 0xD8, 0x12, 'L', 'A'; the poll by
// the poll byte itself, 0xA1 or 0xB1) and its direct-mode service packets (keyed by the
// instruction: 0x74 verify byte, 0x78 bit verify / write, 0x7C write byte; `cv` narrows the
// rule to one CV).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace devsim {

struct FaultRule {
    enum class Action {
        // Any device:
        Ignore,    // the frame is dropped unseen: no effect, no answer
        Silence,   // the device acts on the frame but its answer never comes
        Delay,     // the answer comes delayMs later than usual
        Replace,   // the answer is replaced by bytes (a wrong answer byte, a made-up answer)
        Short,     // only the first count bytes of the answer are sent
        Garbage,   // bytes are sent before the real answer
        // Decoders only:
        Refuse,    // the command is refused: nothing changes and the answer is 0xEE
        NoEffect,  // the usual answer, but the write / erase does not take
        Nack,      // service mode: no acknowledgement and no effect
        DropLink,  // after this answer the decoder hears nothing more until it restarts
        Reboot,    // after this answer the decoder restarts (mode from the mark, RAM and link lost)
    };

    uint8_t command = 0;  // the frame's (or decoder command's) key byte
    int occurrence = 0;   // 1 = the first frame with this command, 2 = the second, ...; 0 = every
    int stage = 0;        // which answer of the frame: 0 first, 1 the one after a data block
    Action action = Action::Silence;
    int delayMs = 0;                 // Delay
    std::vector<uint8_t> bytes = {}; // Replace, Garbage
    int count = 0;                   // Short
    int cv = 0;                      // service-mode rules: only packets for this CV (1..1024); 0 = any

    // Convenience makers for the common cases.
    static FaultRule silence(uint8_t command, int occurrence = 0);
    static FaultRule ignore(uint8_t command, int occurrence = 0);
    static FaultRule delay(uint8_t command, int delayMs, int occurrence = 0);
    static FaultRule replace(uint8_t command, std::vector<uint8_t> bytes, int occurrence = 0);
    static FaultRule shortAnswer(uint8_t command, int count, int occurrence = 0);
    static FaultRule garbage(uint8_t command, std::vector<uint8_t> bytes, int occurrence = 0);
    static FaultRule refuse(uint8_t command, int occurrence = 0);
    static FaultRule noEffect(uint8_t command, int occurrence = 0);
    static FaultRule nack(uint8_t command, int cv = 0, int occurrence = 0);
    static FaultRule dropLink(uint8_t command, int occurrence = 0);
    static FaultRule reboot(uint8_t command, int occurrence = 0);
    FaultRule& atStage(int s) { stage = s; return *this; }
    FaultRule& forCv(int n) { cv = n; return *this; }
};

// The rules in force and how often each command has been seen.
class FaultTable {
public:
    void add(const FaultRule& rule) { rules_.push_back(rule); }
    void clear() { rules_.clear(); }
    const std::vector<FaultRule>& rules() const { return rules_; }

    // Counts a received frame with this command; returns its occurrence number (1-based).
    int countFrame(uint8_t command);
    // The first rule for this command, occurrence, answer stage (and CV, for service packets),
    // or null.
    const FaultRule* find(uint8_t command, int occurrence, int stage, int cv = 0) const;
    // How many frames with this command have been counted.
    int count(uint8_t command) const { return counts_[command]; }
    // Forgets the counts (not the rules).
    void resetCounts();

private:
    std::vector<FaultRule> rules_;
    std::vector<int> counts_ = std::vector<int>(256, 0);
};

// Applies what a rule does to an answer (Ignore, Silence, Delay, Replace, Short, Garbage; a
// null rule or another action leaves it as it is). False when nothing is to be sent.
bool shapeAnswer(const FaultRule* rule, std::vector<uint8_t>& bytes, int64_t& dueMs);

} // namespace devsim
