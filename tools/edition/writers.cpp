/*
 * Assembles an edition as a list of named byte buffers and writes it out in one of two shapes.
 * pages renders every page in reading order, pictures adds the image files the pages use, and the
 * site's style sheets and scripts are read from disk. write_web replaces a folder left by an
 * earlier run and writes each file into it. write_book puts the navigation document first, builds
 * the OPF package from the file list, zips everything in memory with libzip and writes the archive
 * in one call. The list's order of .xhtml files becomes the book's spine.
 */
#include "tools/edition/writers.h"

#include <zip.h>

#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "tools/edition/pages.h"
#include "tools/output/output_file.h"

namespace edition {
namespace {

namespace fs = std::filesystem;

// Left in a web edition's folder, so that writing it again may clear it.
constexpr const char kMarker[] = ".issue-edition";

// The identifier of this issue's e-book, the same in every build of it.
constexpr const char kBookId[] = "urn:uuid:6e0c2f4a-9d1b-4c55-8b7e-5a3f0d2c9e15";

// Unlike read_input, no size limit applies: the whole file is read into memory as it is.
bool read_file(const fs::path& path, std::string& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot be read";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

// A file of the edition: its name and its bytes.
struct File {
    std::string name, bytes;
};

// Every page, in reading order: the title page, the items in menu order, the pictures.
std::vector<File> pages(const Issue& issue, Flavour f) {
    // The title page comes first. Items are flattened across sections, so previous and next cross
    // section boundaries: a section's first item links back to the last item of the section
    // before.
    std::vector<File> out{{std::string("index") + f.extension(), index_page(issue, f)}};
    std::vector<const Item*> items;
    for (const Section& section : issue.sections)
        for (const Item& item : section.items)
            items.push_back(&item);
    for (size_t i = 0; i < items.size(); ++i)
        out.push_back({items[i]->page + f.extension(),
                       item_page(*items[i], i > 0 ? items[i - 1] : nullptr,
                                 i + 1 < items.size() ? items[i + 1] : nullptr, f)});
    out.push_back({std::string("pictures") + f.extension(), pictures_page(issue, f)});
    return out;
}

// Every picture the pages show, each once; the web edition also plays the ANSI pieces.
bool pictures(const Issue& issue, Flavour f, std::vector<File>& out, std::string& error) {
    // Images are told apart by file name, so two images sharing a name are written once, the first
    // one met. An empty name means there is no image.
    std::set<std::string> taken;
    auto add = [&](const Image& image) {
        if (image.file.empty() || !taken.insert(image.file).second) return true;
        File file{image.file, ""};
        // image_bytes sets the error on failure, and the callers stop at the first false.
        if (!image_bytes(image, file.bytes, error)) return false;
        out.push_back(file);
        return true;
    };
    for (const Section& section : issue.sections)
        for (const Item& item : section.items)
            if (!add(item.picture) || (!f.book && !add(item.playback))) return false;
    for (const Picture& picture : issue.pictures)
        if (!add(picture.image)) return false;
    return true;
}

bool write_file(const fs::path& path, const std::string& bytes, std::string& error) {
    return tool_output::write_file(path.string(), bytes, &error);
}

// The archive libzip made in memory, as bytes.
bool archive_bytes(zip_source_t* source, std::string& bytes) {
    // The size is taken from the source's stat before reading it in one call. False when the size
    // is unknown, the source cannot be opened, or fewer bytes come back.
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(source, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        zip_source_open(source) != 0)
        return false;
    bytes.resize(st.size);
    const zip_int64_t n = zip_source_read(source, bytes.data(), st.size);
    zip_source_close(source);
    return n == static_cast<zip_int64_t>(st.size);
}

const char* media_type(const std::string& name) {
    const std::string ext = fs::path(name).extension().string();
    if (ext == ".xhtml") return "application/xhtml+xml";
    if (ext == ".css") return "text/css";
    if (ext == ".gif") return "image/gif";
    // The book holds only .xhtml, .css, .gif and .png files, so any other name is taken as PNG.
    return "image/png";
}

// The e-book's date: SOURCE_DATE_EPOCH when set (a reproducible build), else now.
std::string modified() {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    // strtoll reads a non-numeric value as 0, the start of the epoch.
    const std::time_t when =
        epoch ? static_cast<std::time_t>(std::strtoll(epoch, nullptr, 10)) : std::time(nullptr);
    std::tm utc{};
    gmtime_r(&when, &utc);
    char text[32];
    // The date is in the UTC form that dcterms:modified takes, for example 2000-01-01T00:00:00Z.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string package(const std::vector<File>& files, const std::string& cover) {
    std::string manifest, spine;
    int n = 0;
    for (const File& file : files) {
        // Ids run f1, f2, and so on, in list order.
        const std::string id = "f" + std::to_string(++n);
        std::string properties;
        if (file.name == "nav.xhtml") properties = " properties=\"nav\"";
        if (file.name == cover) properties = " properties=\"cover-image\"";
        manifest += "<item id=\"" + id + "\" href=\"" + escape(file.name) + "\" media-type=\"" +
                    media_type(file.name) + "\"" + properties + "/>\n";
        // The spine lists every .xhtml file but the navigation document, in the list's order: the
        // title page, the items, the pictures.
        if (fs::path(file.name).extension() == ".xhtml" && file.name != "nav.xhtml")
            spine += "<itemref idref=\"" + id + "\"/>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
           "unique-identifier=\"book-id\" xml:lang=\"en\">\n"
           "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
           "<dc:identifier id=\"book-id\">" +
           std::string(kBookId) + "</dc:identifier>\n<dc:title>" + escape(kIssueName) +
           "</dc:title>\n<dc:language>en</dc:language>\n<dc:creator>NOCTURNIX</dc:creator>\n"
           "<meta property=\"dcterms:modified\">" +
           modified() + "</meta>\n</metadata>\n<manifest>\n" + manifest + "</manifest>\n<spine>\n" +
           spine + "</spine>\n</package>\n";
}

} // namespace

bool write_web(const Issue& issue, const std::string& site, const std::string& folder,
               std::string& error) {
    const Flavour web{false};
    std::vector<File> files = pages(issue, web);
    if (!pictures(issue, web, files, error)) return false;
    // Both files are copied from `site` unchanged. A missing one stops the write before the folder
    // is touched.
    for (const char* name : {"style.css", "search.js"}) {
        File file{name, ""};
        if (!read_file(fs::path(site) / name, file.bytes, error)) return false;
        files.push_back(file);
    }
    files.push_back({"search-index.js", search_index(issue)});

    std::error_code code;
    const fs::path out(folder);
    // An existing folder is replaced only when it is empty or holds the marker. Anything else, a
    // plain file included, is refused and left untouched.
    if (fs::exists(out, code)) {
        if (!fs::is_directory(out, code) ||
            (!fs::is_empty(out, code) && !fs::exists(out / kMarker, code))) {
            error = folder + ": not an earlier web edition; left as it is";
            return false;
        }
        fs::remove_all(out, code);
    }
    // The earlier folder has just been removed, so false here means the folder could not be made.
    if (!fs::create_directories(out, code)) {
        error = folder + ": " + code.message();
        return false;
    }
    // The marker is an empty file. It lets the next run recognise the folder as an earlier
    // edition.
    files.push_back({kMarker, ""});
    for (const File& file : files)
        if (!write_file(out / file.name, file.bytes, error)) return false;
    return true;
}

bool write_book(const Issue& issue, const std::string& site, const std::string& file,
                std::string& error) {
    const Flavour book{true};
    std::vector<File> files = pages(issue, book);
    // The navigation document goes first in the list, so it becomes the manifest's f1.
    files.insert(files.begin(), File{"nav.xhtml", book_contents(issue)});
    File style{"style.css", ""};
    // book.css is stored under the name style.css, so the pages' shared link finds it.
    if (!read_file(fs::path(site) / "book.css", style.bytes, error)) return false;
    files.push_back(style);
    if (!pictures(issue, book, files, error)) return false;
    std::string cover; // the opening picture
    // When several pictures come from that source, the last one wins. When none does, no item gets
    // the cover-image property.
    for (const Picture& picture : issue.pictures)
        if (picture.description.source == "ZEB4.DAT") cover = picture.image.file;

    // The container: "mimetype" first and stored, then where the package is.
    std::deque<std::string> kept; // every buffer stays until the archive is closed
    // Each entry points at its bytes. A deque keeps its earlier elements in place when it grows,
    // so these pointers stay valid.
    std::vector<std::pair<std::string, const std::string*>> entries;
    kept.push_back("application/epub+zip");
    entries.push_back({"mimetype", &kept.back()});
    kept.push_back("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<container version=\"1.0\" "
                   "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n<rootfiles>\n"
                   "<rootfile full-path=\"OEBPS/package.opf\" "
                   "media-type=\"application/oebps-package+xml\"/>\n</rootfiles>\n</container>\n");
    entries.push_back({"META-INF/container.xml", &kept.back()});
    kept.push_back(package(files, cover));
    entries.push_back({"OEBPS/package.opf", &kept.back()});
    // These point into `files`, which is not changed again before the archive is closed.
    for (const File& f : files)
        entries.push_back({"OEBPS/" + f.name, &f.bytes});

    // Made in memory, then written whole or not at all.
    zip_error_t zip_error;
    zip_error_init(&zip_error);
    // An empty buffer source becomes the archive's target, and ZIP_TRUNCATE starts it with no
    // entries.
    zip_source_t* archive = zip_source_buffer_create(nullptr, 0, 0, &zip_error);
    zip_t* zip = archive ? zip_open_from_source(archive, ZIP_TRUNCATE, &zip_error) : nullptr;
    if (!zip) {
        error = file + ": " + zip_error_strerror(&zip_error);
        zip_error_fini(&zip_error);
        if (archive) zip_source_free(archive);
        return false;
    }
    // Without this, zip_close would free the buffer. Every exit path after this point frees it.
    zip_source_keep(archive); // kept past zip_close, to be read back
    for (const auto& [name, bytes] : entries) {
        // The buffer is not copied or freed by libzip (freep is 0), so the bytes must outlive
        // zip_close, which is why they are kept.
        zip_source_t* source = zip_source_buffer(zip, bytes->data(), bytes->size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source) zip_source_free(source);
            error = file + ": " + zip_strerror(zip);
            zip_discard(zip);
            zip_source_free(archive);
            return false;
        }
        // mimetype is added first and stored uncompressed, as the EPUB container requires.
        if (name == "mimetype")
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    std::string book_bytes;
    // zip_close writes the whole archive into the buffer source. On failure the zip handle must
    // still be discarded.
    if (zip_close(zip) != 0) {
        error = file + ": " + zip_strerror(zip);
        zip_discard(zip);
        zip_source_free(archive);
        return false;
    }
    const bool made = archive_bytes(archive, book_bytes);
    zip_source_free(archive);
    if (!made) {
        error = file + ": the archive made cannot be read back";
        return false;
    }
    // Nothing reaches `file` until the whole archive has been built and read back.
    return write_file(file, book_bytes, error);
}

} // namespace edition
