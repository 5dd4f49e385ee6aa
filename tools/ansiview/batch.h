// Many files into PNGs at once (--png-dir), on all cores.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "tools/ansiview/ansiview_args.h"

namespace ansiview {

// The inputs with every folder among them replaced by the art files in its tree (by
// their extension, .ans .asc .diz .nfo .bin .xb in any case), in name order. False
// with `error` naming a folder that cannot be read.
bool expand_folders(std::vector<std::string>& inputs, std::string* error);

// Inputs already in memory (the members of packs), by the names they are shown under.
using Loaded = std::map<std::string, std::string>;

// The inputs with every pack among them (pack.h) replaced by its art files, whose
// bytes go into `loaded`. A member left out or a pack that cannot be read is reported
// by name and the rest go on; false when any was.
bool expand_packs(std::vector<std::string>& inputs, Loaded& loaded);

// The bytes of an input: from `loaded`, or read from its file into `storage`.
bool input_bytes(const std::string& input, const Loaded& loaded, std::string& storage,
                 std::string_view& bytes, std::string* error);

// The name of the PNG written for an input file: its name without the folder, the last
// extension replaced by .png ("art/LOGO.ANS" -> "LOGO.png").
std::string png_name(const std::string& input);

// Two inputs that would be written as one PNG, as a message; empty when there are none.
std::string png_name_clash(const std::vector<std::string>& files);

// Every file into a PNG in the output folder, made if missing; a file that fails is
// reported by name and the rest still convert, and a PNG left half written is removed.
// 0 when all converted, else 1.
int convert_all(const Args& args, const Loaded& loaded = {});

} // namespace ansiview
