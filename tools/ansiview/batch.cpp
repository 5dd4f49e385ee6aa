/*
 * Converts many inputs to PNGs in one folder. Folders expand into their art files, and packs
 * expand into members held in memory. convert_all then spreads the files over threads that each
 * run convert_one. Workers take indices from a shared atomic counter, keep their own TallCanvas,
 * and share one mutex for messages and the progress line. Fonts are loaded before any worker
 * starts.
 */
#include "tools/ansiview/batch.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "hosts/vga/font.h"
#include "hosts/headless/render.h"
#include "tools/ansiview/draw.h"
#include "tools/ansiview/pack.h"
#include "tools/ansiview/art_input.h"
#include "tools/ansiview/sauce.h"
#include "tools/output/output_file.h"
#include "tools/progress/progress_line.h"

namespace ansiview {
namespace {

// One file of a batch into its PNG, whole or not at all.
// A hint that cannot be followed is left in `note`.
bool convert_one(const Args& args, const Loaded& loaded, const std::string& file, TallCanvas& tall,
                 std::string* error, std::string* note) {
    const std::string out = (std::filesystem::path(args.out_path) / png_name(file)).string();
    std::string storage;
    std::string_view bytes;
    // A pack member has no file on disk, so only real files are checked against the output path.
    if ((!loaded.count(file) && !output_apart(file, out, error)) ||
        !input_bytes(file, loaded, storage, bytes, error))
        return false;
    const Settings settings = settings_for_file(args, bytes, file);
    *note = settings.note;
    Drawing d;
    if (!draw(args, settings, bytes, tall, d, error)) {
        *error = file + ": " + *error;
        return false;
    }
    // Swapping with an empty string releases the input's memory before the PNG is encoded.
    std::string().swap(storage); // the picture is written from the cells
    if (!d.note.empty()) *note += (note->empty() ? "" : "\n") + file + ": " + d.note;
    // d.look points into d's font and palette, so d must outlive the write, which it does within
    // this call.
    const auto png = [&settings, &d](std::FILE* f, std::string* why) {
        return render::write_png(f, d.cells, d.rows, d.look(settings.look), why);
    };
    if (tool_output::write_file(out, png, error)) return true;
    *error = file + ": " + *error;
    return false;
}

} // namespace

bool expand_folders(std::vector<std::string>& inputs, std::string* error) {
    std::vector<std::string> expanded;
    for (const std::string& input : inputs) {
        std::error_code ec;
        // Anything that is not a folder, a missing path included, is kept as given and fails later
        // when it is read.
        if (!std::filesystem::is_directory(input, ec)) {
            expanded.push_back(input);
            continue;
        }
        std::vector<std::string> found;
        namespace fs = std::filesystem;
        for (fs::recursive_directory_iterator it(input, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->is_regular_file(ec) && has_art_extension(it->path().string()))
                found.push_back(it->path().string());
        }
        if (ec) {
            *error = "cannot read the folder " + input + ": " + ec.message();
            return false;
        }
        // Each folder's files come out in name order, while the inputs themselves keep the order
        // they were given in.
        std::sort(found.begin(), found.end());
        expanded.insert(expanded.end(), found.begin(), found.end());
    }
    inputs = std::move(expanded);
    return true;
}

std::string png_name(const std::string& input) {
    // With no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole name is kept.
    std::string name = input.substr(input.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    // dot > 0 keeps a leading dot as part of the name: ".nfo" becomes ".nfo.png", while "a.b.ans"
    // becomes "a.b.png".
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name + ".png";
}

std::string png_name_clash(const std::vector<std::string>& files) {
    std::map<std::string, std::string> names; // PNG name -> the input it comes from
    for (const std::string& file : files) {
        // emplace keeps the first input, so the message names the later file and the one that
        // claimed the name first.
        auto [it, fresh] = names.emplace(png_name(file), file);
        if (!fresh) return file + " and " + it->second + " would both be written as " + it->first;
    }
    return "";
}

bool expand_packs(std::vector<std::string>& inputs, Loaded& loaded) {
    bool whole = true;
    std::vector<std::string> expanded;
    for (const std::string& input : inputs) {
        if (!is_pack(input)) {
            expanded.push_back(input);
            continue;
        }
        std::vector<PackMember> members;
        std::vector<std::string> skipped;
        std::string error;
        const bool read = read_pack(input, members, skipped, &error);
        for (const std::string& why : skipped)
            report(why);
        if (!read) report(error);
        // Members that were read still join the batch when others were skipped; only the result
        // reports that.
        whole = whole && read && skipped.empty();
        for (PackMember& m : members) {
            expanded.push_back(m.name);
            loaded[m.name] = std::move(m.bytes);
        }
    }
    inputs = std::move(expanded);
    return whole;
}

bool input_bytes(const std::string& input, const Loaded& loaded, std::string& storage,
                 std::string_view& bytes, std::string* error) {
    // The view points into `loaded` or `storage`, whichever must then outlive any use of `bytes`.
    if (auto it = loaded.find(input); it != loaded.end()) {
        bytes = it->second;
        return true;
    }
    if (!read_art(input, storage, error)) return false;
    bytes = storage;
    return true;
}

int convert_all(const Args& args, const Loaded& loaded) {
    std::error_code ec;
    std::filesystem::create_directories(args.out_path, ec);
    // A path that exists as a plain file leaves no folder behind, and is_directory turns that into
    // not_a_directory.
    if (!ec && !std::filesystem::is_directory(args.out_path, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        report("cannot make the folder " + args.out_path + ": " + ec.message());
        return 1;
    }
    // The fonts are loaded once, before the workers share them: the 8x16 set always,
    // the 8x8 set for --rows 50 and for pieces whose record names it (without it those
    // fail one by one, each named).
    std::string error;
    if (!render::vga_font(args.rows == 50 ? 8 : 16, &error)) {
        report(error);
        return 1;
    }
    render::vga_font(8, &error);
    std::atomic<size_t> next{0}, done{0};
    std::atomic<int> failed{0};
    std::mutex reporting; // standard error, one worker at a time
    progress::ProgressLine progress;
    auto work = [&] {
        TallCanvas tall;
        // next++ hands each index to exactly one worker, and every worker stops once the counter
        // passes the file count.
        for (size_t i = next++; i < args.files.size(); i = next++) {
            std::string why, note;
            const bool converted = convert_one(args, loaded, args.files[i], tall, &why, &note);
            ++done;
            // A quiet success with no progress line skips the lock, so workers contend only when
            // there is something to print.
            if (converted && note.empty() && !progress.enabled()) continue;
            const std::lock_guard<std::mutex> lock(reporting);
            if (!note.empty()) {
                // Clearing the progress line first keeps a message from landing on its end.
                progress.clear();
                report(note);
            }
            if (!converted) {
                ++failed;
                progress.clear();
                report(why);
            }
            if (progress.due())
                progress.show("ansiview: " + std::to_string(done) + " of " +
                              std::to_string(args.files.size()) + " files");
        }
    };
    const size_t workers =
        std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), args.files.size());
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i)
        threads.emplace_back(work);
    // The calling thread is itself a worker, so only workers - 1 threads are created.
    work();
    for (std::thread& t : threads)
        t.join();
    return failed > 0 ? 1 : 0;
}

} // namespace ansiview
