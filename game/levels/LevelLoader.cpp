#include "game/levels/LevelLoader.h"

#include <memory>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "game/board/CaptureArea.h"
#include "game/board/ConnectorTip.h"
#include "game/board/LevelDetailScript.h"
#include "game/board/Multiplier.h"
#include "game/common/JsonText.h"
#include "game/common/Layers.h"
#include "physics/Collider.h"
#include "store/DataFile.h"
#include "ui/Text.h"

namespace {

// Reads a data file whole; on failure `why` says what kept it from being read ("" for a missing
// file, which "cannot be read" says well enough; "not a file; " and the like otherwise).
bool ReadText(const std::filesystem::path& file, std::string& out, std::string& why) {
    const rb::DataFileResult read = rb::ReadDataFile(file, out);
    why.clear();
    if (!read.Ok() && read.status != rb::DataFileStatus::Missing) why = read.Reason() + "; ";
    return read.Ok();
}

// " (why)" after "cannot be read", or nothing.
std::string Because(const std::string& why) {
    return why.empty() ? "" : " (" + why.substr(0, why.size() - 2) + ")";
}

// Level files are read and parsed once: a scene reload (every retry, every simulated match) finds the
// file unchanged (same size and modification time) and takes the parsed layout from here. An edited
// file is read and parsed again. Null when the file cannot be read (`why` then says why). `version`
// changes each time the file is parsed again, so that what was made from a parse can be kept too.
bool gFilesFixed = false;

const LevelParseResult* ReadLevelCached(const std::filesystem::path& file, std::string& why,
                                        unsigned long long* version = nullptr) {
    struct Entry {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        LevelParseResult parsed;
        unsigned long long version = 0;
    };
    static std::unordered_map<std::string, Entry> cache;
    static unsigned long long parses = 0;
    const std::string key = file.string();
    if (gFilesFixed)
        if (auto it = cache.find(key); it != cache.end()) {
            if (version) *version = it->second.version;
            return &it->second.parsed;
        }
    std::error_code sizeError, timeError;
    const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(file, timeError);
    if (!sizeError && !timeError)
        if (auto it = cache.find(key);
            it != cache.end() && it->second.size == size && it->second.modified == modified) {
            if (version) *version = it->second.version;
            return &it->second.parsed;
        }
    std::string text;
    if (!ReadText(file, text, why)) {
        cache.erase(key);
        return nullptr;
    }
    // A file whose size or time could not be read never matches: it is parsed every time.
    Entry entry{size, modified, ParseLevelData(key, text), ++parses};
    if (version) *version = entry.version;
    return &cache.insert_or_assign(key, std::move(entry)).first->second.parsed;
}

// The level list's own fields, checked: the opponent's difficulty past the last layout and the
// level files in play order. `badEntry` is the first entry that names no usable file (entries
// before it are read as usual, so that errors come in list order), with its message.
struct LevelListFile {
    float repetition = 0;
    std::vector<std::string> entries;
    std::shared_ptr<std::vector<std::filesystem::path>> files =
        std::make_shared<std::vector<std::filesystem::path>>();
    std::shared_ptr<std::vector<std::string>> fileNames = std::make_shared<std::vector<std::string>>();
    // Each file's stem, the name of its layout's root.
    std::shared_ptr<std::vector<std::string>> stems = std::make_shared<std::vector<std::string>>();
    size_t badEntry = static_cast<size_t>(-1);
    std::string badEntryError;
};

std::string ParseLevelListFile(const std::string& listName, const std::filesystem::path& listFile,
                               LevelListFile& out) {
    using nlohmann::json;
    std::string text, why;
    if (!ReadText(listFile, text, why)) return listName + ": cannot be read" + Because(why);
    json doc;
    std::string parseError;
    if (!ParseJsonText(listName, text, doc, parseError)) return parseError;
    if (!doc.is_object()) return listName + ": (top level): expected an object";
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "levels" && it.key() != "_AIDifficultyOnRepitition")
            return listName + ": " + it.key() + ": unknown field (check its spelling)";
    auto rep = doc.find("_AIDifficultyOnRepitition");
    if (rep == doc.end()) return listName + ": _AIDifficultyOnRepitition: missing";
    if (!rep->is_number()) return listName + ": _AIDifficultyOnRepitition: expected a number";
    const double repetition = rep->get<double>();
    if (!(repetition >= -1e6 && repetition <= 1e6))
        return listName + ": _AIDifficultyOnRepitition: number out of range";
    out.repetition = static_cast<float>(repetition);
    auto levels = doc.find("levels");
    if (levels == doc.end()) return listName + ": levels: missing";
    if (!levels->is_array()) return listName + ": levels: expected an array of level file names";
    if (levels->empty()) return listName + ": levels: the list needs at least one level";

    const std::filesystem::path folder = listFile.parent_path();
    for (size_t i = 0; i < levels->size(); ++i) {
        const json& entry = (*levels)[i];
        const std::string field = "levels[" + std::to_string(i) + "]";
        if (!entry.is_string() || entry.get<std::string>().empty()) {
            out.badEntry = i;
            out.badEntryError = listName + ": " + field + ": expected a level file name";
            break;
        }
        if (!LevelLoader::IsPathInsideFolder(entry.get<std::string>())) {
            out.badEntry = i;
            out.badEntryError = listName + ": " + field + ": \"" + entry.get<std::string>() +
                                "\" must name a file inside the list's folder (no absolute path, no \"..\")";
            break;
        }
        out.entries.push_back(entry.get<std::string>());
        out.files->push_back(folder / entry.get<std::string>());
        out.fileNames->push_back(out.files->back().string());
        out.stems->push_back(std::filesystem::path(out.fileNames->back()).stem().string());
    }
    return "";
}

// The level list is read once, like the level files: unchanged (same size and modification time),
// a reload takes it from here; edited, it is read again. Null with `error` set when it is unusable.
const LevelListFile* ReadLevelListCached(const std::string& listName, const std::filesystem::path& listFile,
                                         std::string& error) {
    struct Entry {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        LevelListFile list;
    };
    static std::unordered_map<std::string, Entry> cache;
    if (gFilesFixed)
        if (auto it = cache.find(listName); it != cache.end()) return &it->second.list;
    std::error_code sizeError, timeError;
    const std::uintmax_t size = std::filesystem::file_size(listFile, sizeError);
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(listFile, timeError);
    if (!sizeError && !timeError)
        if (auto it = cache.find(listName);
            it != cache.end() && it->second.size == size && it->second.modified == modified)
            return &it->second.list;
    Entry entry{size, modified, {}};
    error = ParseLevelListFile(listName, listFile, entry.list);
    if (!error.empty()) {
        cache.erase(listName);
        return nullptr;
    }
    // A file whose size or time could not be read never matches: it is read every time.
    return &cache.insert_or_assign(listName, std::move(entry)).first->second.list;
}

// The checked layouts of an on-demand list, kept while the list and every level file it names stay
// as they were parsed: a reload shares them instead of copying every layout again.
struct CheckedLayouts {
    std::vector<unsigned long long> versions;
    std::shared_ptr<const std::vector<LevelData>> layouts;
};

// The object a level file names in an object field, or the loader's default when it names none.
bool ResolveObject(const std::string& name, rb::GameObject* fallback, const LevelLoadOptions& options,
                   const std::string& fileName, const char* field, rb::GameObject*& out, std::string& error) {
    if (name.empty()) {
        out = fallback;
        return true;
    }
    auto it = options.namedObjects.find(name);
    if (it == options.namedObjects.end() || !it->second) {
        error = fileName + ": " + field + ": no scene object named \"" + name + "\"";
        return false;
    }
    out = it->second;
    return true;
}

// The objects a layout takes from the scene.
struct SceneObjects {
    rb::GameObject *winSpray = nullptr, *winPen = nullptr, *loseSpray = nullptr, *losePen = nullptr,
                   *finish = nullptr;
};

bool ResolveObjects(const LevelData& d, const LevelLoadOptions& options, const std::string& fileName,
                    SceneObjects& out, std::string& error) {
    return ResolveObject(d._WinSpray, options._WinSpray, options, fileName, "_WinSpray", out.winSpray,
                         error) &&
           ResolveObject(d._WinPen, options._WinPen, options, fileName, "_WinPen", out.winPen, error) &&
           ResolveObject(d._LoseSpray, options._LoseSpray, options, fileName, "_LoseSpray", out.loseSpray,
                         error) &&
           ResolveObject(d._LosePen, options._LosePen, options, fileName, "_LosePen", out.losePen, error) &&
           ResolveObject(d._FinishParticles, options._FinishParticles, options, fileName, "_FinishParticles",
                         out.finish, error);
}

// "<prefix><n>" (n = index + 1), each made once: every load names its poles and areas again.
const std::string& Numbered(std::vector<std::string>& names, const char* prefix, size_t index) {
    while (names.size() <= index) names.push_back(prefix + std::to_string(names.size() + 1));
    return names[index];
}

rb::Transform& Place(rb::Scene& scene, const char* name, rb::Transform& parent, const LevelPlacement& p) {
    rb::GameObject& go = scene.CreateGameObject(name, &parent);
    go.transform().SetLocalPosition(p.position);
    go.transform().SetLocalEulerAngles(p.rotation);
    return go.transform();
}

void AddMultiplierDisplay(rb::Scene& scene, rb::GameObject& area, const LevelLoadOptions& options) {
    rb::GameObject& holder = scene.CreateGameObject("Multiplier", &area.transform());
    rb::GameObject& parent = scene.CreateGameObject("MultiParent", &holder.transform());
    // Just above the ground, so the display is not hidden in it.
    parent.transform().SetLocalPosition({0, 0.05f, 0});
    rb::GameObject& txt = scene.CreateGameObject("MultiTxt", &parent.transform());
    // Lying flat on the board, readable from a camera that looks down at it.
    txt.transform().SetLocalEulerAngles({90, 0, 0});
    rb::TextMesh3D& text = txt.AddComponent<rb::TextMesh3D>();
    text.SetFontSize(1.2f);
    text.SetBold(true);
    rb::GameObject& ad = scene.CreateGameObject("AdImg", &parent.transform());
    ad.transform().SetLocalEulerAngles({90, 0, 0});
    Multiplier& m = holder.AddComponent<Multiplier>([&](Multiplier& mm) {
        mm._MultiParent = &parent;
        mm._MultiTxt = &text;
        mm._AdImg = &ad;
    });
    if (options.decorateMultiplier) options.decorateMultiplier(m);
}

}  // namespace

void LevelLoader::SetFilesFixed(bool fixed) {
    gFilesFixed = fixed;
}

bool LevelLoader::FilesFixed() {
    return gFilesFixed;
}

bool LevelLoader::IsPathInsideFolder(const std::string& entry) {
    const std::filesystem::path p(entry);
    if (entry.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const std::filesystem::path& part : p)
        if (part == "..") return false;
    return true;
}

std::filesystem::path LevelLoader::ListFileIn(const std::filesystem::path& dataDir) {
    return dataDir / "levels" / "levels.json";
}

LevelLoadResult LevelLoader::LoadLevelFile(rb::Scene& scene, const std::filesystem::path& file,
                                           const LevelLoadOptions& options) {
    std::string text, why;
    if (!ReadText(file, text, why)) {
        LevelLoadResult r;
        r.error = file.string() + ": cannot be read" + Because(why);
        return r;
    }
    return LoadLevelText(scene, file.string(), text, options);
}

LevelLoadResult LevelLoader::LoadLevelText(rb::Scene& scene, const std::string& fileName,
                                           const std::string& jsonText, const LevelLoadOptions& options) {
    LevelParseResult parsed = ParseLevelData(fileName, jsonText);
    if (!parsed.Ok()) {
        LevelLoadResult r;
        r.error = parsed.error;
        return r;
    }
    return Build(scene, fileName, parsed.data, options);
}

LevelLoadResult LevelLoader::Build(rb::Scene& scene, const std::string& fileName, const LevelData& d,
                                   const LevelLoadOptions& options, const std::string* rootName) {
    LevelLoadResult result;
    SceneObjects named;
    if (!ResolveObjects(d, options, fileName, named, result.error)) return result;
    rb::GameObject *winSpray = named.winSpray, *winPen = named.winPen, *loseSpray = named.loseSpray,
                   *losePen = named.losePen, *finish = named.finish;

    rb::GameObject& root =
        scene.CreateTemplate(rootName ? *rootName : std::filesystem::path(fileName).stem().string());
    // Copies start inactive; the level manager activates the one it plays.
    root.SetActive(false);
    LevelDetailScript& info = root.AddComponent<LevelDetailScript>([&](LevelDetailScript& l) {
        l._Name = d._Name;
        l._AIDifficulty = d._AIDifficulty;
        l._SprayFillTime = d._SprayFillTime;
        l._WinSpray = winSpray;
        l._WinPen = winPen;
        l._LoseSpray = loseSpray;
        l._LosePen = losePen;
        l._UserFlagName = d._UserFlagName;
        l._EnemyFlagName = d._EnemyFlagName;
        l._UserFlagSprite = d._UserFlagSprite;
        l._EnemyFlagSprite = d._EnemyFlagSprite;
        l._FinishParticles = finish;
        l._RopeType = d._RopeType;
        l._RopeStretchScale = d._RopeStretchScale;
        l._AutoAssingPairsToArea = d._AutoAssingPairsToArea;
        l._IsTriangularArea = d._IsTriangularArea;
        l._DistanceBWPoints = d._DistanceBWPoints;
        l._SnapDistance = d._SnapDistance;
    });
    rb::Transform& rootTf = root.transform();

    rb::GameObject& polesGo = scene.CreateGameObject("Poles", &rootTf);
    static std::vector<std::string> poleNames, areaNames;
    std::vector<rb::Transform*> holders, tips;
    holders.reserve(d.poles.size());
    tips.reserve(d.poles.size());
    for (size_t i = 0; i < d.poles.size(); ++i) {
        rb::GameObject& holder =
            scene.CreateGameObject(Numbered(poleNames, "Pole_", i), &polesGo.transform());
        holder.transform().SetLocalPosition(d.poles[i]);
        rb::GameObject& tip = scene.CreateGameObject("Tip", &holder.transform());
        tip.layer = GameLayers::Pole;
        tip.AddComponent<ConnectorTip>();
        tip.AddComponent<rb::CapsuleCollider>([&](rb::CapsuleCollider& c) {
            c.radius = options.poleColliderRadius;
            c.height = options.poleColliderHeight;
            c.center = {0, options.poleColliderHeight * 0.5f, 0};
            c.direction = 1;
        });
        if (options.decoratePole) options.decoratePole(tip, d.poles.size());
        holders.push_back(&holder.transform());
        tips.push_back(&tip.transform());
    }

    rb::GameObject& areasGo = scene.CreateGameObject("Areas", &rootTf);
    for (size_t i = 0; i < d.areas.size(); ++i) {
        const LevelAreaData& a = d.areas[i];
        rb::GameObject& area = scene.CreateGameObject(Numbered(areaNames, "Area_", i), &areasGo.transform());
        area.transform().SetLocalPosition(a.position);
        area.AddComponent<CaptureArea>([&](CaptureArea& c) {
            c._HasMultiplier = a._HasMultiplier;
            c._AdBasedMulti = a._AdBasedMulti;
            c._MultiVal = a._MultiVal;
            for (const LevelCornerRef& ref : a._AdjacentPoles)
                c._AdjacentPoles.push_back(ref.holder ? holders[ref.pole] : tips[ref.pole]);
        });
        if (a._HasMultiplier) AddMultiplierDisplay(scene, area, options);
        if (options.decorateArea) options.decorateArea(area, a);
    }

    if (d._CamValues) info._CamValues = &Place(scene, "CamValues", rootTf, *d._CamValues);
    if (d._UserFlag) {
        info._UserFlag = &Place(scene, "UserFlag", rootTf, *d._UserFlag);
        if (options.decorateFlag) options.decorateFlag(info._UserFlag->gameObject(), true);
    }
    if (d._EnemyFlag) {
        info._EnemyFlag = &Place(scene, "EnemyFlag", rootTf, *d._EnemyFlag);
        if (options.decorateFlag) options.decorateFlag(info._EnemyFlag->gameObject(), false);
    }
    if (d.Tutorial) {
        rb::Transform& hand = Place(scene, "Tutorial", rootTf, *d.Tutorial);
        if (options.decorateTutorialHand) options.decorateTutorialHand(hand.gameObject());
    }
    auto steps = [&](const std::vector<size_t>& poles) {
        std::vector<rb::Transform*> out;
        for (size_t p : poles) out.push_back(tips[p]);
        return out;
    };
    info._PlayerStepOne = steps(d._PlayerStepOne);
    info._PlayerStepTwo = steps(d._PlayerStepTwo);
    info._EnemyStepOne = steps(d._EnemyStepOne);

    result.layout = &root;
    return result;
}

LevelListResult LevelLoader::LoadLevelList(rb::Scene& scene, const std::filesystem::path& listFile,
                                           const LevelLoadOptions& options, LevelListBuild how) {
    LevelListResult result;
    std::string listName = listFile.string();
    auto fail = [&](const std::string& message) {
        for (rb::Transform* t : result.levels)
            if (t) scene.DestroyImmediate(&t->gameObject());
        result.levels.clear();
        result.files.clear();
        result.error = message;
        return result;
    };

    std::string listError;
    const LevelListFile* list = ReadLevelListCached(listName, listFile, listError);
    if (!list) return fail(listError);
    result._AIDifficultyOnRepitition = list->repetition;

    static CheckedLayouts kept;
    std::vector<unsigned long long> versions;
    std::vector<const LevelData*> layouts;
    for (size_t i = 0; i <= list->entries.size(); ++i) {
        if (i == list->badEntry) return fail(list->badEntryError);
        if (i == list->entries.size()) break;
        // The entry's field, named only in an error.
        auto field = [i] { return "levels[" + std::to_string(i) + "]"; };
        const std::filesystem::path& file = (*list->files)[i];
        const std::string& fileName = (*list->fileNames)[i];
        std::string why;
        unsigned long long version = 0;
        const LevelParseResult* read = ReadLevelCached(file, why, &version);
        if (!read) return fail(fileName + ": cannot be read (" + why + "listed as " + field() + ")");
        const LevelParseResult& parsed = *read;
        if (!parsed.Ok()) return fail(parsed.error);
        if (i == 0 && !parsed.data.IsTutorial())
            return fail(listName + ": " + field() + ": " + list->entries[i] +
                        " is not a tutorial layout (the first level needs _PlayerStepOne, _PlayerStepTwo, "
                        "_EnemyStepOne and Tutorial)");
        if (how == LevelListBuild::OnDemand) {
            SceneObjects named;
            std::string error;
            if (!ResolveObjects(parsed.data, options, fileName, named, error)) return fail(error);
            versions.push_back(version);
            layouts.push_back(&parsed.data);
            result.levels.push_back(nullptr);
        } else {
            LevelLoadResult built = Build(scene, fileName, parsed.data, options);
            if (!built.Ok()) return fail(built.error);
            result.levels.push_back(&built.layout->transform());
        }
    }
    result.files = LevelFileList(list->files);
    // The checked layouts that an on-demand list builds from.
    std::shared_ptr<const std::vector<LevelData>> checked;
    if (how == LevelListBuild::OnDemand) {
        // Every parse has a version of its own: the same versions in the same order are the same
        // layouts.
        if (kept.layouts && kept.versions == versions) {
            checked = kept.layouts;
        } else {
            auto copy = std::make_shared<std::vector<LevelData>>();
            copy->reserve(layouts.size());
            for (const LevelData* d : layouts) copy->push_back(*d);
            checked = copy;
            kept = {std::move(versions), checked};
        }
    }
    if (how == LevelListBuild::OnDemand)
        result.build = [&scene, options, checked, files = list->fileNames,
                        stems = list->stems](size_t index) -> rb::Transform* {
            if (index >= checked->size()) return nullptr;
            LevelLoadResult built =
                Build(scene, (*files)[index], (*checked)[index], options, &(*stems)[index]);
            if (!built.Ok()) {
                rb::Log::Error("levels", built.error);
                return nullptr;
            }
            return &built.layout->transform();
        };
    return result;
}
