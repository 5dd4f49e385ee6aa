/*
 * Turns the reader's own Program state into plain lines of text. Session keeps a level (the
 * section list, one section's items, or an article being paged), the chosen section, the open
 * article's lines and the point reached in them, and the last article opened and word sought for
 * search. run opens the data file into state.dfp, calls InitVars, then loops prompt, read_line and
 * handle until "q" or the end of input. load goes through ReadInArticle, so it overwrites
 * state.article, Title, Author, Buffer and lastline each time; list_items and search call it for
 * many items in a row.
 */
#include "tools/nocturnix/plain_reader.h"

#include <algorithm>
#include <string>

#include "core/init.h"
#include "platform/cp437.h"
#include "platform/utf8.h"
#include "program/state.h"
#include "reader/article.h"
#include "tools/descriptions/item_art.h"

namespace plain {
namespace {

// All whitespace gives ""; otherwise the span from the first to the last non-blank byte, e.g. "
// ab \n" has begin 2 and last 3, giving "ab".
std::string trim(const std::string& s) {
    const size_t begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    return s.substr(begin, s.find_last_not_of(" \t\r\n") - begin + 1);
}

// Only ASCII letters change; bytes of other characters pass unchanged, so search ignores case only
// for ASCII.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A number of one to three digits, or -1.
int number_in(const std::string& s) {
    // The three-digit cap keeps stoi far from overflow, and the digit check refuses signs and
    // spaces: "007" gives 7, while "1000", "-1" and "" give -1.
    if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(s);
}

// One loaded article, with title, author and lines already turned into the output character set
// and stripped of trailing spaces.
struct Article {
    int number = 0; // Item number
    int section = 0, item = 0;
    std::string title, author;
    std::vector<std::string> lines;
};

class Session {
  public:
    explicit Session(const Options& options) : o_(options) {}

    int run() {
        // When the file cannot be opened, the session still runs and says so once below.
        state.dfp = std::fopen(datafile1, "rb");
        InitVars();
        say("NOCTURNIX #5 'ZORVANTHELMIX', the plain reader.");
        if (!state.dfp)
            say(std::string("ERROR: ") + datafile1 + " data file not found or can't read!");
        say("Type a number and press Enter to choose; ? for help, q to leave.");
        list_sections();
        std::string line;
        for (;;) {
            ask();
            if (!read_line(line) || !handle(trim(line))) break;
        }
        say("");
        say("Thanks for reading NOCTURNIX #5 " + text(std::string(1, '\xFE')) + " 'ZORVANTHELMIX'");
        // The handle is also reset to null so the shared state holds no closed file.
        if (state.dfp) std::fclose(state.dfp);
        state.dfp = nullptr;
        return 0;
    }

  private:
    enum class Level { kSections, kItems, kArticle };

    // One line out. Nothing below a space leaves the program, whatever was typed or
    // stored: a stray escape byte would reach the terminal as a command.
    void say(const std::string& line) {
        write_safely(line);
        std::fputc('\n', o_.out);
        std::fflush(o_.out);
    }
    void prompt(const std::string& line) {
        write_safely(line);
        std::fflush(o_.out);
    }
    void write_safely(const std::string& line) {
        for (char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            // Control bytes and DEL become '?', and bytes from 0x80 up pass through so UTF-8
            // sequences stay whole; a newline inside a line is a '?' too, since say adds the only
            // newline.
            std::fputc(byte < 0x20 || byte == 0x7F ? '?' : byte, o_.out);
        }
    }

    // A line ended by '\n' counts even when empty. At end of input, a last line without '\n' still
    // counts, but an empty one returns false and ends the session. A '\r' is kept here and removed
    // by trim in run.
    bool read_line(std::string& line) {
        line.clear();
        for (int c = std::fgetc(o_.in); c != EOF; c = std::fgetc(o_.in)) {
            if (c == '\n') return true;
            line.push_back(static_cast<char>(c));
        }
        return !line.empty();
    }

    // Code page 437 bytes as the terminal shows them, trailing spaces dropped.
    std::string text(const std::string& cp437) const {
        std::string out;
        for (char c : cp437)
            out += cp437::encode(static_cast<uint8_t>(c), o_.charset);
        // For a line of spaces only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // result is "".
        return out.substr(0, out.find_last_not_of(' ') + 1);
    }
    // UTF-8 from the descriptions; elsewhere each character that is no ASCII becomes '?'.
    std::string words(const std::string& text) const {
        if (o_.charset == cp437::Charset::kUtf8) return text;
        std::string out;
        for (size_t at = 0; at < text.size();) {
            char32_t cp = '?';
            if (!utf8::decode(text, at, cp)) ++at; // a byte of no character is a '?' too
            // Each code point from 0x80 up becomes a single '?', so one character still shows as
            // one mark.
            out.push_back(cp < 0x80 ? static_cast<char>(cp) : '?');
        }
        return out;
    }

    // Both s and t are 1-based and unchecked; callers keep s in 1..kSections and t in
    // 1..item_count(s).
    static int item_count(int s) { return NumSelect[s - 1]; }
    static std::string caption(int s, int t) { return SELStrings[s - 1][t - 1]; }

    // Loads Item number n through the reader's own loader into `a`.
    bool load(int s, int t, Article& a) {
        // ReadInArticle reads the Item number from state.article, so it is set first; only a
        // return of 1 counts as loaded.
        state.article = item_number(s, t);
        if (ReadInArticle() != 1) return false;
        a = Article{state.article,
                    s,
                    t,
                    text(std::string(state.Title, kFieldLen)),
                    text(std::string(state.Author, kFieldLen)),
                    {}};
        // Only the first lastline rows of Buffer belong to this article; each row is read as
        // kBufferCols bytes and trimmed by text.
        for (int row = 0; row < state.lastline; ++row)
            a.lines.push_back(text(std::string(state.Buffer[row], kBufferCols)));
        return true;
    }

    static const char* kind_words(ItemKind kind) {
        switch (kind) {
        case ItemKind::kAnsi: return "ANSI art";
        case ItemKind::kPicture: return "VGA picture";
        case ItemKind::kDesign: return "menu design";
        // Articles and any kind not named above are called "article".
        default: return "article";
        }
    }

    void list_sections() {
        say("");
        say("Sections:");
        for (int s = 1; s <= kSections; ++s)
            say(std::to_string(s) + ". " + TBStrings[s - 1] + ", " + std::to_string(item_count(s)) +
                " items");
    }

    void list_items() {
        say("");
        say(std::string(TBStrings[section_ - 1]) + ", " + std::to_string(item_count(section_)) +
            " items:");
        // Every article item is loaded here just to show its author; when its load fails, or it
        // has no author, only the caption is shown.
        for (int t = 1; t <= item_count(section_); ++t) {
            std::string line = std::to_string(t) + ". " + caption(section_, t);
            const ItemKind kind = item_kind(item_number(section_, t));
            Article a;
            if (kind == ItemKind::kArticle && load(section_, t, a) && !a.author.empty())
                line += ", by " + a.author;
            else if (kind != ItemKind::kArticle)
                line += std::string(" (") + kind_words(kind) + ")";
            say(line);
        }
    }

    void help() {
        say("");
        say("Help:");
        say("  a number, then Enter: open that section, or that item of the section");
        say("  Enter or a space: the next screenful of an article");
        say("  b: back to the section's items, or to the sections");
        say("  /word: find the next article that holds the word; / alone: the same word again");
        say("  Enter on a list: the list again");
        say("  ?: this help; q: leave");
    }

    void ask() {
        switch (level_) {
        case Level::kSections: prompt("Section, 1 to 9: "); break;
        case Level::kItems:
            prompt(std::string(TBStrings[section_ - 1]) + ", item 1 to " +
                   std::to_string(item_count(section_)) + ", or b for the sections: ");
            break;
        case Level::kArticle:
            prompt("Enter for more, b to go back (line " + std::to_string(next_line_) + " of " +
                   std::to_string(article_.lines.size()) + "): ");
            break;
        }
    }

    void open_item(int t) {
        // An item number out of range leaves the level as it was.
        if (t < 1 || t > item_count(section_)) {
            say("There is no item " + std::to_string(t) + " in " + TBStrings[section_ - 1] +
                "; choose 1 to " + std::to_string(item_count(section_)) + ".");
            return;
        }
        const ItemKind kind = item_kind(item_number(section_, t));
        if (kind == ItemKind::kArticle) {
            Article a;
            if (!load(section_, t, a)) {
                say("ERROR: cannot find article!");
                level_ = Level::kItems;
                return;
            }
            start_article(a, 0);
            return;
        }
        // An art item changes no article state, but even from the article view the level drops to
        // the items, so Enter then lists them again.
        level_ = Level::kItems;
        const descriptions::Description* d =
            descriptions::describe_item(o_.descriptions, section_, t);
        if (!d) {
            say(caption(section_, t) + ", " + kind_words(kind) + " (no description).");
            return;
        }
        say(words(d->title) + ", " + kind_words(kind) + " by " + words(d->artist) + ": " +
            words(d->shows));
    }

    void start_article(const Article& a, int first_line) {
        article_ = a;
        section_ = a.section;
        last_article_ = a.number;
        next_line_ = first_line;
        level_ = Level::kArticle;
        say("");
        // An article whose title field is blank is named by its menu caption.
        say(a.title.empty() ? caption(a.section, a.item) : a.title);
        if (!a.author.empty()) say("by " + a.author);
        say(std::to_string(a.lines.size()) + " lines.");
        say("");
        show_page();
    }

    void show_page() {
        const int total = static_cast<int>(article_.lines.size());
        // The max with 1 keeps paging moving even when page_lines is zero or less. With 53 lines,
        // next_line_ at 40 and pages of 20, end is 53, the last 13 lines show, the end notice
        // follows and the level returns to the items.
        const int end = std::min(total, next_line_ + std::max(1, o_.page_lines));
        for (; next_line_ < end; ++next_line_)
            say(article_.lines[static_cast<size_t>(next_line_)]);
        if (next_line_ >= total) {
            say("");
            say("End of " +
                (article_.title.empty() ? caption(article_.section, article_.item)
                                        : article_.title) +
                ".");
            level_ = Level::kItems;
        }
    }

    // The next article after the last one opened, in menu order and round to it again,
    // whose title, author or text holds `word`, any case.
    void search(const std::string& typed) {
        // A bare "/" reuses the last word, and each word searched is kept for the next bare "/".
        const std::string word = typed.empty() ? last_word_ : typed;
        if (word.empty()) {
            say("Type / and a word to find it.");
            return;
        }
        last_word_ = word;
        const std::string wanted = lower(word);
        // The Item number of the last item of the last section serves as the count of all items in
        // menu order.
        const int total = item_number(kSections, item_count(kSections));
        for (int step = 1; step <= total; ++step) {
            // The walk starts just after the last article opened and wraps: with last_article_ at
            // 0, step 1 gives Item 1; the article last opened is searched only at the final step.
            const int n = (last_article_ + step - 1) % total + 1;
            int s = 1;
            // The section is the first whose last Item number reaches n. If section 1 ends at Item
            // 11 and section 2 starts at Item 12, n = 14 gives s = 2 and t = 3.
            while (n > item_number(s, item_count(s)))
                ++s;
            const int t = n - item_number(s, 1) + 1;
            Article a;
            if (item_kind(item_number(s, t)) != ItemKind::kArticle || !load(s, t, a)) continue;
            int line = -1;
            // A match in the title or author opens the article at its top; otherwise it opens at
            // the first text line holding the word, reported counting from 1.
            if (lower(a.title).find(wanted) != std::string::npos ||
                lower(a.author).find(wanted) != std::string::npos)
                line = 0;
            for (size_t k = 0; line < 0 && k < a.lines.size(); ++k)
                if (lower(a.lines[k]).find(wanted) != std::string::npos) line = static_cast<int>(k);
            if (line < 0) continue;
            say("Found \"" + word + "\" in " + TBStrings[s - 1] + ", item " + std::to_string(t) +
                ", line " + std::to_string(line + 1) + ".");
            start_article(a, line);
            return;
        }
        // When nothing matches, the level and the open article stay as they were.
        say("No article holds \"" + word + "\".");
    }

    // Acts on one command; false to leave.
    bool handle(const std::string& command) {
        // "q", "?" and "/" work the same at every level, before the level's own commands.
        if (command == "q") return false;
        if (command == "?") {
            help();
            return true;
        }
        if (!command.empty() && command[0] == '/') {
            search(trim(command.substr(1)));
            return true;
        }
        const int number = number_in(command);
        switch (level_) {
        case Level::kArticle:
            if (command.empty()) {
                show_page();
                return true;
            }
            if (command == "b") {
                level_ = Level::kItems;
                list_items();
                return true;
            }
            // In the article view a number opens another item of the same section.
            if (number >= 0) {
                open_item(number);
                return true;
            }
            break;
        case Level::kItems:
            if (command.empty()) {
                list_items();
                return true;
            }
            if (command == "b") {
                level_ = Level::kSections;
                list_sections();
                return true;
            }
            if (number >= 0) {
                open_item(number);
                return true;
            }
            break;
        case Level::kSections:
            if (command.empty()) {
                list_sections();
                return true;
            }
            if (command == "b") {
                say("These are the sections already; q leaves.");
                return true;
            }
            if (number >= 1 && number <= kSections) {
                section_ = number;
                level_ = Level::kItems;
                list_items();
                return true;
            }
            // A number of 0 or above 9 reaches this line, as does any number above kSections.
            if (number >= 0) {
                say("There is no section " + std::to_string(number) + "; choose 1 to 9.");
                return true;
            }
            break;
        }
        // Any other text lands here, at every level.
        say("\"" + command + "\" is no command here; ? for help.");
        return true;
    }

    // A reference: the Options given to run must outlive the Session, and run keeps them on its
    // own stack frame.
    const Options& o_;
    Level level_ = Level::kSections;
    // Only ever set from a checked section number or from a loaded article's section, so it always
    // indexes TBStrings and NumSelect.
    int section_ = 1;
    Article article_;
    int next_line_ = 0;
    int last_article_ = 0; // Item number of the last article opened; 0 before any
    std::string last_word_;
};

} // namespace

int run(const Options& options) {
    Session session(options);
    return session.run();
}

// Six rows stay free for the title, the blank lines and the prompt: 24 rows give 18 lines, and any
// terminal under 11 rows still gets 5.
int page_lines_for(int rows) {
    return std::max(5, rows - 6);
}

} // namespace plain
