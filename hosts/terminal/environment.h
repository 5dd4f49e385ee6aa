// What the environment says about the terminal, read once, and the one way a
// NOCTURNIX_* variable is read: one of the words it takes, empty or unset for its
// default, anything else refused with a message that names the variable and its words.
#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace term {

struct Environment {
    std::string term;      // TERM
    std::string colorterm; // COLORTERM
    std::string no_mouse;  // NOCTURNIX_NO_MOUSE: 1 turns mouse reporting off, 0 leaves it on
    std::string colors;    // NOCTURNIX_COLORS: 16, 256 or 24bit forces a depth
    std::string charset;   // NOCTURNIX_CHARSET: utf8, ascii or cp437 forces the characters
    std::string codeset;   // the character set of the locale (LC_ALL, LC_CTYPE, LANG)
    std::string blink;     // NOCTURNIX_BLINK: terminal leaves blinking to the terminal
    std::string graphics;  // NOCTURNIX_GRAPHICS: pixels, kitty, sixel, text or symbols
    std::string tmux;      // TMUX: set inside tmux
};

Environment read_environment();

// The value of an environment variable, "" when it is unset.
std::string environment_value(const char* name);

// A word a variable takes, and what it means.
template <typename T> struct Choice {
    const char* word;
    T meaning;
};

// "VARIABLE=value: use a, b or c (or leave it unset)". The value is quoted as it
// came; whoever shows the message makes its control characters visible.
std::string refusal(const char* variable, const std::string& value,
                    const std::vector<const char*>& words);

// The meaning of `value`, the value of `variable`: nothing when it is empty, else
// the meaning of the word it is. Any other value is refused: false, with `error`.
template <typename T>
bool choose(const char* variable, const std::string& value, std::initializer_list<Choice<T>> words,
            std::optional<T>& chosen, std::string& error) {
    chosen.reset();
    if (value.empty()) return true;
    std::vector<const char*> listed;
    for (const Choice<T>& c : words) {
        if (value == c.word) {
            chosen = c.meaning;
            return true;
        }
        listed.push_back(c.word);
    }
    error = refusal(variable, value, listed);
    return false;
}

} // namespace term
