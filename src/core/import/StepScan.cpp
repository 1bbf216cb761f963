#include "import/StepScan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The scanner's state carries across chunks, so a number, a string or a comment may be cut
// anywhere.
class Scanner {
public:
    void Feed(std::string_view text) {
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p < end) {
            // Long runs that cannot change anything are passed over without the state machine:
            // the inside of an instance up to its next reference, string, comment or end, and the
            // inside of a string or a comment up to the character that may end it.
            if (state == State::Normal && !atInstanceStart) {
                while (p < end && !IsSpecial(*p)) ++p;
            } else if (state == State::String || state == State::Comment) {
                const void* found = std::memchr(p, state == State::String ? '\'' : '*', static_cast<std::size_t>(end - p));
                p = found ? static_cast<const char*>(found) : end;
            }
            if (p == end) break;
            Step(*p++);
        }
    }

    // Ends the first pass: the defined numbers are sorted for the second.
    void FinishDefinitions() {
        EndText();
        std::sort(defined.begin(), defined.end());
        const auto unique = std::unique(defined.begin(), defined.end());
        figures.duplicates = static_cast<std::uint64_t>(defined.end() - unique);
        defined.erase(unique, defined.end());
    }

    // The second pass over the same text counts the references to numbers never defined (a
    // reference may come before its definition, so the first pass must be complete).
    void StartReferences() {
        checking = true;
        state = State::Normal;
        atInstanceStart = true;
        number = 0;
        tooLarge = false;
    }

    const StepTextFigures& Figures() const { return figures; }

    StepTextFigures Finish() {
        EndText();
        return figures;
    }

private:
    enum class State { Normal, String, CommentStart, Comment, CommentEnd, Hash, Digits, AfterDigits };

    void Step(char c) {
        switch (state) {
            case State::Normal:
                if (c == '\'') {
                    state = State::String;
                } else if (c == '/') {
                    state = State::CommentStart;
                } else if (c == '#') {
                    state = State::Hash;
                    number = 0;
                    tooLarge = false;
                } else if (c == ';') {
                    atInstanceStart = true;
                } else if (!IsBlank(c)) {
                    atInstanceStart = false;
                }
                break;
            case State::String:
                // A quote inside a string is written twice: leaving and entering again reads it.
                if (c == '\'') state = State::Normal;
                break;
            case State::CommentStart:
                if (c == '*') {
                    state = State::Comment;
                } else {
                    state = State::Normal;
                    atInstanceStart = false;
                    Step(c);
                }
                break;
            case State::Comment:
                if (c == '*') state = State::CommentEnd;
                break;
            case State::CommentEnd:
                state = c == '/' ? State::Normal : c == '*' ? State::CommentEnd : State::Comment;
                break;
            case State::Hash:
                if (c >= '0' && c <= '9') {
                    state = State::Digits;
                    Digit(c);
                } else {
                    state = State::Normal;
                    atInstanceStart = false;
                    Step(c);
                }
                break;
            case State::Digits:
                if (c >= '0' && c <= '9')
                    Digit(c);
                else
                    EndNumber(c);
                break;
            case State::AfterDigits:
                if (IsBlank(c)) break;
                Classify(c == '=');
                state = State::Normal;
                Step(c);
                break;
        }
    }

    // A number the text ends in is a reference: nothing defines it.
    void EndText() {
        if (state == State::Digits || state == State::AfterDigits) Classify(false);
        state = State::Normal;
    }

    static bool IsSpecial(char c) { return c == '#' || c == '\'' || c == '/' || c == ';'; }

    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    void Digit(char c) {
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
        if (number > 0x7FFFFFFFu) {
            tooLarge = true;
            number = 0x7FFFFFFFu;
        }
    }

    void EndNumber(char c) {
        if (state != State::Digits && state != State::AfterDigits) return;
        if (IsBlank(c)) {
            state = State::AfterDigits;
            return;
        }
        Classify(c == '=');
        state = State::Normal;
        Step(c);
    }

    // A number at the start of an instance followed by "=" defines it; any other is a reference.
    void Classify(bool equals) {
        const auto n = static_cast<std::uint32_t>(number);
        const bool definition = equals && atInstanceStart;
        atInstanceStart = false;
        if (checking) {
            if (!definition && !std::binary_search(defined.begin(), defined.end(), n)) ++figures.dangling;
            return;
        }
        if (tooLarge) figures.numberTooLarge = true;
        if (definition) {
            ++figures.entities;
            // Past the limit the file is refused; its count goes on, its numbers are not kept.
            if (defined.size() <= kMaxStepEntities) defined.push_back(n);
        } else {
            ++figures.references;
        }
    }

    State state = State::Normal;
    bool atInstanceStart = true;
    bool tooLarge = false;
    std::uint64_t number = 0;
    std::vector<std::uint32_t> defined;
    bool checking = false;
    StepTextFigures figures;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

StepTextFigures ScanStepText(std::string_view text) {
    Scanner scanner;
    scanner.Feed(text);
    scanner.FinishDefinitions();
    // As for a file: what is refused for its instances needs no look at its references.
    if (scanner.Figures().entities <= kMaxStepEntities && !scanner.Figures().numberTooLarge) {
        scanner.StartReferences();
        scanner.Feed(text);
    }
    return scanner.Finish();
}

Result<StepTextFigures> ScanStepFile(const std::string& path, std::size_t chunkBytes) {
    const Error unreadable{"Could not open file: " + path};
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return unreadable;
    Scanner scanner;
    std::vector<char> chunk(std::max<std::size_t>(chunkBytes, 1));
    auto pass = [&] {
        while (true) {
            const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
            scanner.Feed(std::string_view(chunk.data(), got));
            if (got < chunk.size()) return std::ferror(file.get()) == 0;
        }
    };
    if (!pass()) return unreadable;
    scanner.FinishDefinitions();
    // Too many instances are refused without the second pass.
    if (scanner.Figures().entities <= kMaxStepEntities && !scanner.Figures().numberTooLarge) {
        std::rewind(file.get());
        scanner.StartReferences();
        if (!pass()) return unreadable;
    }
    return scanner.Finish();
}

Status StepFiguresProblem(const StepTextFigures& f) {
    const std::string refused = "STEP file refused before reading: ";
    const std::string damaged = "; the file is damaged or not a model.";
    if (f.numberTooLarge) return Error{refused + "an instance number is beyond 2147483647" + damaged};
    if (f.entities > kMaxStepEntities)
        return Error{refused + "it defines " + std::to_string(f.entities) + " instances, more than the " +
                     std::to_string(kMaxStepEntities) + " any model needs."};
    // A few references to missing instances are a slip the reader gets over; thousands, or a
    // large share of all, are not a model.
    if (f.dangling > 1000 && f.dangling * 20 > f.references)
        return Error{refused + std::to_string(f.dangling) + " of its " + std::to_string(f.references) +
                     " references name instances it does not define" + damaged};
    // A real model refers a few times from each instance (a spline surface to a few hundred
    // points at most); a file with hundreds of references for every instance is out of all
    // proportion.
    if (f.references > 100000 && f.references > 200 * std::max<std::uint64_t>(f.entities, 1))
        return Error{refused + "its " + std::to_string(f.entities) + " instances hold " +
                     std::to_string(f.references) + " references, out of all proportion for a model" + damaged};
    if (f.duplicates > 1000)
        return Error{refused + std::to_string(f.duplicates) + " instance numbers are defined twice" + damaged};
    return {};
}
