/*
 * Turns the environments JSON into plain values and later turns those into scene objects. Load
 * reads the text and hands it to Parse, which goes through the sections with JsonFields and stops
 * at the first field error. The named maps must be filled before the managers are read, because
 * ReadManager checks each group's name against them. Build then copies the values into components
 * and gives the managers pointers to the objects, found by name, so it needs a config that Parse
 * accepted.
 */
#include "game/scene/EnvironmentConfig.h"

#include "game/common/JsonText.h"
#include "game/levels/EnvManager.h"
#include "game/scene/JsonFields.h"
#include "store/DataFile.h"

namespace {

// Reads each entry of the section `key` (a name, then its object) into `out` with
// `readOne(fields, item)`; an entry with a field nobody read fails there.
template <class T, class ReadOne>
void ReadNamed(JsonFields& top, const char* key, std::map<std::string, T>& out, ReadOne readOne) {
    JsonFields section = top.Object(key);
    for (const std::string& name : section.Keys()) {
        JsonFields fields = section.Object(name.c_str());
        T item;
        readOne(fields, item);
        fields.Finish();
        out.emplace(name, item);
    }
    section.Finish();
}

// Fills the caller's look in place. The two intensities and the shadow strength are held to 0 or
// more, with no upper limit set here.
void ReadLook(JsonFields f, EnvironmentLook& l) {
    f.Read("groundColor", l.groundColor);
    f.Read("skyColor", l.skyColor);
    f.Read("lightColor", l.lightColor);
    f.ReadAtLeast("lightIntensity", l.lightIntensity, 0);
    f.Read("lightRotation", l.lightRotation);
    f.ReadAtLeast("shadowStrength", l.shadowStrength, 0);
    f.Read("ambientSky", l.ambientSky);
    f.Read("ambientGround", l.ambientGround);
    f.ReadAtLeast("ambientIntensity", l.ambientIntensity, 0);
    f.Finish();
}

// Goes through the keys the file holds, not through the kind's roles, so a palette may set just
// some of them; a role it leaves out is absent from the returned map. The kind must already have
// passed ReadKind.
Palette ReadPalette(JsonFields f, const std::string& kind) {
    Palette p;
    const std::vector<std::string> roles = SceneryMeshes::Roles(kind);
    for (const std::string& key : f.Keys()) {
        if (std::find(roles.begin(), roles.end(), key) == roles.end()) {
            std::string known;
            for (const std::string& r : roles) known += (known.empty() ? "" : ", ") + r;
            f.Fail(key.c_str(), "a " + kind + " has no colour of that name (it has " + known + ")");
        }
        rb::Color c;
        f.Read(key.c_str(), c);
        p[key] = c;
    }
    f.Finish();
    return p;
}

// Shared by props and their children. It has to run before ReadPalette, which asks SceneryMeshes
// for the roles of the kind returned here.
std::string ReadKind(JsonFields& f) {
    std::string kind;
    f.Read("kind", kind);
    if (!SceneryMeshes::Known(kind)) {
        std::string known;
        for (const std::string& k : SceneryMeshes::Kinds()) known += (known.empty() ? "" : ", ") + k;
        f.Fail("kind", "no prop kind \"" + kind + "\" (kinds: " + known + ")");
    }
    return kind;
}

PropPlan ReadProp(JsonFields f) {
    PropPlan s;
    s.kind = ReadKind(f);
    s.palette = ReadPalette(f.Object("palette"), s.kind);
    f.ReadAtLeast("count", s.count, 0);
    f.Read("scale", s.scale);
    // Equal bounds are accepted and give one fixed size: 1 to 1 passes, while 0 to 1 and 2 to 1
    // both fail.
    if (s.scale.min <= 0 || s.scale.max < s.scale.min) f.Fail("scale", "needs 0 < min <= max");
    f.Read("brightness", s.brightness);
    f.ReadAtLeast("spacing", s.spacing, 0);
    f.ReadAtLeast("margin", s.margin, 0);
    f.ReadAtLeast("reach", s.reach, 0);
    f.Read("farLimit", s.farLimit);
    f.Read("height", s.height);
    f.Read("castShadows", s.castShadows);
    f.Read("randomYaw", s.randomYaw);
    f.ReadAtLeast("variants", s.variants, 1);
    if (s.variants > 4) f.Fail("variants", "at most 4 (each shape is a draw of its own)");
    for (JsonFields& r : f.Objects("rows")) {
        PropPlan::Row row;
        r.Read("edge", row.edge);
        if (row.edge != "near" && row.edge != "far" && row.edge != "left" && row.edge != "right")
            r.Fail("edge", "expected near, far, left or right");
        r.ReadAtLeast("offset", row.offset, 0);
        r.Finish();
        s.rows.push_back(row);
    }
    static const char* const kAnchors[] = {"nearLeft", "nearRight", "farLeft", "farRight",
                                           "near",     "far",       "left",    "right"};
    for (JsonFields& p : f.Objects("placed")) {
        PropPlan::Placed at;
        p.Read("anchor", at.anchor);
        if (std::find(std::begin(kAnchors), std::end(kAnchors), at.anchor) == std::end(kAnchors))
            p.Fail("anchor",
                   "expected a corner (nearLeft, nearRight, farLeft, farRight) or an edge (near, far, left, "
                   "right)");
        p.Read("offset", at.offset);
        p.Read("yaw", at.yaw);
        // The floor of 0.01 rules out a zero scale, which would flatten the copy, and a negative
        // one, which would mirror it.
        p.ReadAtLeast("scale", at.scale, 0.01f);
        p.Finish();
        s.placed.push_back(at);
    }
    f.Read("firstFit", s.firstFit);
    // A child has its own kind, palette and components like a prop, but is placed by position and
    // rotation. Children do not nest: a "children" field inside one is never read, so its Finish
    // fails.
    for (JsonFields& c : f.Objects("children")) {
        PropPlan::Child child;
        child.kind = ReadKind(c);
        child.palette = ReadPalette(c.Object("palette"), child.kind);
        c.Read("position", child.position);
        c.Read("rotation", child.rotation);
        child.components = SceneComponents::Parse(c.Object("components"));
        c.Finish();
        s.children.push_back(std::move(child));
    }
    s.components = SceneComponents::Parse(f.Object("components"));
    f.Finish();
    return s;
}

// One reader serves all three managers, whose files differ only in field names: listKey is the
// array of groups and objectKey the field in each group that names its entry. The forced group
// must be an index into the list, so with three groups 0, 1 and 2 pass while -1 and 3 fail.
EnvironmentConfig::Manager ReadManager(JsonFields f, const char* listKey, const char* objectKey,
                                       const std::vector<std::string>& names) {
    EnvironmentConfig::Manager m;
    f.Read("_ForceGroup", m.forceGroup);
    for (JsonFields& g : f.Objects(listKey)) {
        EnvironmentConfig::Group group;
        g.ReadAtLeast("_LevelsCount", group.levels, 0);
        g.Read(objectKey, group.name);
        // Caught here, where the field can be named in the error; a wrong name let through would
        // make at() throw in Build.
        if (std::find(names.begin(), names.end(), group.name) == names.end())
            g.Fail(objectKey, "no entry named \"" + group.name + "\"");
        g.Finish();
        m.groups.push_back(group);
    }
    // Tested before the index, since with no groups every value of _ForceGroup would be out of
    // range and the error would point at the wrong field.
    if (m.groups.empty()) f.Fail(listKey, "needs at least one group");
    if (m.forceGroup < 0 || m.forceGroup >= static_cast<int>(m.groups.size()))
        f.Fail("_ForceGroup", "must be 0 (choose by level) or the index of one of the " +
                                  std::to_string(m.groups.size()) + " groups");
    f.Finish();
    return m;
}

template <class T>
std::vector<std::string> NamesOf(const std::map<std::string, T>& m) {
    std::vector<std::string> n;
    for (const auto& [k, v] : m) n.push_back(k);
    return n;
}

}  // namespace

EnvironmentConfigResult EnvironmentConfig::Load(const std::filesystem::path& file) {
    std::string text;
    const rb::DataFileResult read = rb::ReadDataFile(file, text);
    if (!read.Ok()) {
        EnvironmentConfigResult r;
        // A missing file gets the short message; any other failure adds the reader's reason in
        // brackets.
        r.error = file.string() + ": cannot be read" +
                  (read.status == rb::DataFileStatus::Missing ? std::string() : " (" + read.Reason() + ")");
        return r;
    }
    return Parse(file.string(), text);
}

// The config is filled as the sections are read, so after an error it may hold some of them.
// Callers must test Ok() before they use it.
EnvironmentConfigResult EnvironmentConfig::Parse(const std::string& fileName, const std::string& jsonText) {
    EnvironmentConfigResult r;
    nlohmann::json doc;
    if (!ParseJsonText(fileName, jsonText, doc, r.error)) return r;
    // Callbacks in the file name operations: they must be known before it is read.
    SceneOperations::Register();
    EnvironmentConfig& c = r.config;
    try {
        JsonFields top(doc, "");
        static const char* const kSections[] = {"Camera",      "Scenery",      "EnvManager", "FogManager",
                                                "PathManager", "Environments", "Fogs",       "Paths"};
        // Section names are checked before any section is read. Otherwise a misspelt "Fogs" could
        // surface later as a fog group that names no entry, far from the real mistake.
        for (const std::string& key : top.Keys())
            if (std::find(std::begin(kSections), std::end(kSections), key) == std::end(kSections))
                top.Fail(key.c_str(), "unknown field (check its spelling)");
        {
            JsonFields cam = top.Object("Camera");
            cam.ReadAtLeast("fieldOfView", c.fieldOfView, 5);
            cam.Finish();
        }
        {
            JsonFields s = top.Object("Scenery");
            s.Read("viewBottom", c.viewBottom);
            s.Read("viewTop", c.viewTop);
            // The two heights must leave a band between them: 0.16 and 0.75 pass, 0.5 and 0.5
            // fail.
            if (c.viewBottom < 0 || c.viewTop > 1 || c.viewBottom >= c.viewTop)
                s.Fail("viewTop", "needs 0 <= viewBottom < viewTop <= 1");
            s.Finish();
        }
        ReadNamed(top, "Environments", c.environments, [](JsonFields& e, Environment& env) {
            ReadLook(e.Object("EnvironmentLook"), env.look);
            for (JsonFields& p : e.Objects("props")) env.props.push_back(ReadProp(p));
        });
        ReadNamed(top, "Fogs", c.fogs, [](JsonFields& f, FogLook& fog) {
            JsonFields l = f.Object("FogLook");
            l.Read("color", fog.color);
            l.Read("startBeyondBoard", fog.startBeyondBoard);
            l.Read("endBeyondBoard", fog.endBeyondBoard);
            // Equal distances fail as well, so the fog has some depth to thicken over. The start
            // itself has no limit here and may be negative.
            if (fog.endBeyondBoard <= fog.startBeyondBoard)
                l.Fail("endBeyondBoard", "must be above startBeyondBoard");
            l.Finish();
        });
        ReadNamed(top, "Paths", c.paths, [](JsonFields& p, PathRibbon& path) {
            JsonFields l = p.Object("PathRibbon");
            l.Read("color", path.color);
            l.Read("stoneColor", path.stoneColor);
            l.ReadAtLeast("width", path.width, 0.1f);
            l.ReadAtLeast("offset", path.offset, 0);
            l.ReadAtLeast("wave", path.wave, 0);
            l.Read("stones", path.stones);
            l.Finish();
        });
        // The environment and fog managers both call their list "_EnvGroups"; only the path
        // manager uses "_PathGroups".
        c.env = ReadManager(top.Object("EnvManager"), "_EnvGroups", "_Env", NamesOf(c.environments));
        c.fog = ReadManager(top.Object("FogManager"), "_EnvGroups", "_Fog", NamesOf(c.fogs));
        c.path = ReadManager(top.Object("PathManager"), "_PathGroups", "_Path", NamesOf(c.paths));
        top.Finish();
    } catch (const JsonFieldError& e) {
        // Only field errors become a result; any other exception passes on to the caller.
        r.error = fileName + ": " + e.field + ": " + e.message;
    }
    return r;
}

// The setup lambdas below capture locals by reference, so they are valid only during the
// AddComponent call they are passed to.
void EnvironmentConfig::Build(rb::Scene& scene, float authoredFieldOfView) const {
    // These lookups last only for this call: the three loops fill them and the managers at the end
    // take the pointers they need.
    std::map<std::string, rb::GameObject*> envTemplates, fogObjects, pathTemplates;
    // Only the groups' entries are made: templates cost nothing until one is set up.
    for (const auto& entry : environments) {
        // Plain references: clang before 16 cannot capture structured bindings in the lambdas.
        const std::string& name = entry.first;
        const auto& e = entry.second;
        rb::GameObject& t = scene.CreateTemplate("Env_" + name);
        // Copied field by field. A field added to EnvironmentLook must be added here and in
        // ReadLook, or the scene's component silently keeps its default.
        t.AddComponent<EnvironmentLook>([&](EnvironmentLook& l) {
            l.groundColor = e.look.groundColor;
            l.skyColor = e.look.skyColor;
            l.lightColor = e.look.lightColor;
            l.lightIntensity = e.look.lightIntensity;
            l.lightRotation = e.look.lightRotation;
            l.shadowStrength = e.look.shadowStrength;
            l.ambientSky = e.look.ambientSky;
            l.ambientGround = e.look.ambientGround;
            l.ambientIntensity = e.look.ambientIntensity;
        });
        t.AddComponent<SceneryScatter>([&](SceneryScatter& s) {
            s.props = e.props;
            s.viewBottom = viewBottom;
            s.viewTop = viewTop;
            // Derives the seed from the name, so each environment scatters in its own way and the
            // same name gives the same seed again within a run. The low 16 bits give 0 to 65535,
            // and adding 1 makes that 1 to 65536, never 0. std::hash may differ between standard
            // libraries, so the number is not portable.
            s.seed = static_cast<uint32_t>(std::hash<std::string>()(name) & 0xFFFF) + 1;
        });
        envTemplates[name] = &t;
    }
    rb::GameObject& fogParent = scene.CreateGameObject("Fogs");
    for (const auto& entry : fogs) {
        // Plain references: clang before 16 cannot capture structured bindings in the lambdas.
        const std::string& name = entry.first;
        const auto& f = entry.second;
        // Unlike environments and paths, a fog is an ordinary scene object and not a template,
        // kept under one shared parent.
        rb::GameObject& go = scene.CreateGameObject("Fog_" + name, &fogParent.transform());
        go.AddComponent<FogLook>([&](FogLook& l) {
            l.color = f.color;
            l.startBeyondBoard = f.startBeyondBoard;
            l.endBeyondBoard = f.endBeyondBoard;
        });
        go.SetActive(false);
        fogObjects[name] = &go;
    }
    for (const auto& entry : paths) {
        // Plain references: clang before 16 cannot capture structured bindings in the lambdas.
        const std::string& name = entry.first;
        const auto& p = entry.second;
        rb::GameObject& t = scene.CreateTemplate("Path_" + name);
        // The same rule as for the looks: a new PathRibbon field needs a line here and one in
        // Parse.
        t.AddComponent<PathRibbon>([&](PathRibbon& r) {
            r.color = p.color;
            r.stoneColor = p.stoneColor;
            r.width = p.width;
            r.offset = p.offset;
            r.wave = p.wave;
            r.stones = p.stones;
        });
        pathTemplates[name] = &t;
    }
    scene.CreateGameObject("EnvManager").AddComponent<EnvManager>([&](EnvManager& m) {
        m._ForceGroup = env.forceGroup;
        // at() throws for an unknown name. ReadManager has ruled that out for a parsed config; one
        // filled by hand must keep the same rule.
        for (const Group& g : env.groups) m._EnvGroups.push_back({g.levels, envTemplates.at(g.name)});
    });
    scene.CreateGameObject("FogManager").AddComponent<FogManager>([&](FogManager& m) {
        m._ForceGroup = fog.forceGroup;
        // These pointers lead to the fog objects themselves, where the other two managers get
        // templates.
        for (const Group& g : fog.groups) m._EnvGroups.push_back({g.levels, fogObjects.at(g.name)});
    });
    scene.CreateGameObject("PathManager").AddComponent<PathManager>([&](PathManager& m) {
        m._ForceGroup = path.forceGroup;
        for (const Group& g : path.groups) m._PathGroups.push_back({g.levels, pathTemplates.at(g.name)});
    });
    // Last, so that its start comes after the sequencer's and the managers' own.
    scene.CreateGameObject("SceneryDirector").AddComponent<SceneryDirector>([&](SceneryDirector& d) {
        d.fieldOfView = fieldOfView;
        d.authoredFieldOfView = authoredFieldOfView;
    });
}
