// Command lines of the picture program: `vgashow PICTURE` (a title picture that also
// ends by itself after a few seconds) and `vgashow -SUPPRESS -Q -M 320x200x256 PICTURE`.
#pragma once
#include <string>
#include <vector>

struct VgaShowArgs {
    std::string picture;
    bool ends_by_itself = false; // the short form: a title picture
    std::string error;           // non-empty when the command line is not accepted
};

VgaShowArgs parse_vga_show_args(const std::vector<std::string>& args); // args without argv[0]
