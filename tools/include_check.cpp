// Checks the layering of the source tree by its #include "..." lines: glorbit_includecheck [ROOT]
// Fails when a file under engine/ includes game/ or app/, and when the folders of game/ include each other
// in a cycle (printing the cycle's folders and one include that closes it). Exit status 1 on a problem.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Include {
    std::string file;  // the including file, relative to the root
    int line = 0;
    std::string target;  // as written between the quotes
};

// "game/paint/Tint.h" -> "game/paint"; a path with fewer than two parts has no folder.
std::string FolderOf(const std::string& path) {
    const size_t a = path.find('/');
    if (a == std::string::npos) return {};
    const size_t b = path.find('/', a + 1);
    if (b == std::string::npos) return {};
    return path.substr(0, b);
}

bool Under(const std::string& path, const char* top) {
    const std::string t = std::string(top) + "/";
    return path.compare(0, t.size(), t) == 0;
}

std::vector<Include> ReadIncludes(const fs::path& root) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> out;
    for (const char* top : {"engine", "game", "app"}) {
        if (!fs::is_directory(root / top)) continue;
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            const auto ext = e.path().extension();
            if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(e.path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            std::ifstream in(f);
            std::string text;
            int n = 0;
            const std::string rel = fs::relative(f, root).generic_string();
            while (std::getline(in, text)) {
                ++n;
                std::smatch m;
                if (std::regex_search(text, m, kInclude)) out.push_back({rel, n, m[1].str()});
            }
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::current_path();
    if (!fs::is_directory(root)) {
        std::fprintf(stderr, "glorbit_includecheck: no folder %s\n", root.string().c_str());
        return 2;
    }
    const std::vector<Include> includes = ReadIncludes(root);
    int problems = 0;

    // The engine never reaches up into the game or the application.
    for (const auto& i : includes)
        if (Under(i.file, "engine") && (Under(i.target, "game") || Under(i.target, "app"))) {
            std::printf("%s:%d: the engine includes %s\n", i.file.c_str(), i.line, i.target.c_str());
            ++problems;
        }

    // The folder graph of game/, with the first include found for each edge.
    std::map<std::string, std::map<std::string, const Include*>> edges;
    std::set<std::string> folders;
    for (const auto& i : includes) {
        if (!Under(i.file, "game") || !Under(i.target, "game")) continue;
        const std::string from = FolderOf(i.file), to = FolderOf(i.target);
        if (from.empty() || to.empty()) continue;
        folders.insert(from);
        folders.insert(to);
        if (from != to) edges[from].emplace(to, &i);
    }

    // Strongly connected components (Tarjan); each one of more than one folder holds a cycle.
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> components;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        for (const auto& [w, inc] : edges[v]) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] == index[v]) {
            std::vector<std::string> c;
            for (;;) {
                std::string w = stack.back();
                stack.pop_back();
                onStack.erase(w);
                c.push_back(w);
                if (w == v) break;
            }
            components.push_back(c);
        }
    };
    for (const auto& f : folders)
        if (!index.count(f)) visit(f);

    for (const auto& c : components) {
        if (c.size() < 2) continue;
        const std::set<std::string> in(c.begin(), c.end());
        // One shortest way back to the start inside the component, found breadth first.
        const std::string start = *in.begin();
        std::map<std::string, std::string> prev;
        std::vector<std::string> queue{start};
        std::string closer;
        for (size_t q = 0; q < queue.size() && closer.empty(); ++q)
            for (const auto& [w, inc] : edges[queue[q]]) {
                if (!in.count(w)) continue;
                if (w == start) {
                    closer = queue[q];
                    break;
                }
                if (!prev.count(w)) {
                    prev[w] = queue[q];
                    queue.push_back(w);
                }
            }
        std::vector<std::string> path{start};
        for (std::string v = closer; v != start; v = prev[v]) path.insert(path.begin() + 1, v);
        std::string line = "cycle in game/:";
        for (const auto& p : path) line += " " + p + " ->";
        line += " " + start;
        const Include* inc = edges[closer][start];
        std::printf("%s\n  closed by %s:%d: #include \"%s\"\n", line.c_str(), inc->file.c_str(), inc->line,
                    inc->target.c_str());
        std::printf("  all folders in it:");
        for (const auto& f : in) std::printf(" %s", f.c_str());
        std::printf("\n");
        ++problems;
    }

    std::printf("%zu includes checked, %d problem%s\n", includes.size(), problems, problems == 1 ? "" : "s");
    return problems == 0 ? 0 : 1;
}
