/*
 * Registers one vessel of a class in a simulation made just for it and reports what it finds
 * there. RunInspectCommand parses the command line, writes a tiny scenario naming the class, loads
 * it, and hands the resulting vessel to InspectVessel. That builds an ordered JSON document, which
 * is either dumped as it is or laid out by InspectTable. The table is made from the document
 * alone, so both forms show the same data, and a key changed on one side must be changed on the
 * other. The small helpers come in two sets: some turn host structures into JSON, the others turn
 * JSON values into table text.
 */
#include "sim/cli/inspect.h"

#include <nlohmann/json.hpp>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "sim/cli/command_words.h"
#include "sim/files/file_util.h"
#include "sim/files/names.h"
#include "sim/files/scenario_file.h"
#include "sim/flight/craft.h"
#include "sim/io/standard_output.h"
#include "sim/session/simulation.h"
#include "sim/world/thruster_groups.h"

namespace sim {

// The extern declaration in the header gives this const external linkage; without it the array
// would be private to this file. The exit statuses listed here must stay in step with what
// RunInspectCommand returns.
const char kInspectUsage[] =
    "usage: veltrix-sim inspect CLASS [--json] [--modules DIR] [--data DIR]\n"
    "\n"
    "Loads the module of CLASS (Config/Vessels/CLASS.cfg names it), creates one vessel of the class with\n"
    "the focus and prints what it registered: class caps, tanks, thrusters, exhausts, groups, meshes,\n"
    "animations and the cockpit (HUD, displays, click and texture areas).\n"
    "  --json           as JSON, for a tool\n"
    "  --modules DIR    where vessel modules are (default: Modules beside the program)\n"
    "  --data DIR       where Config, meshes and textures are (default: beside the program)\n"
    "\n"
    "Exit status: 0, or 2 for bad usage or a class that cannot be loaded.\n";

namespace {

using nlohmann::ordered_json;

ordered_json V(const Vec3& v) { return ordered_json::array({v.x, v.y, v.z}); }
ordered_json V(const VECTOR3& v) { return ordered_json::array({v.x, v.y, v.z}); }

// Finds an object by address, not by value, and gives its zero-based position. An item the list
// does not hold gives JSON null, which the table prints as "-".
template <typename T, typename List>
ordered_json IndexIn(const T* item, const List& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == item) return i;
  }
  return nullptr;
}

// Keys are written in the order they should appear, since ordered_json keeps insertion order.
ordered_json Caps(const Definition& d) {
  ordered_json caps;
  caps["size"] = d.size;
  caps["empty_mass"] = d.empty_mass;
  caps["pmi"] = V(d.pmi);
  caps["cross_sections"] = V(d.cross_sections);
  caps["rot_drag"] = V(d.rot_drag);
  caps["cw"] = {{"z_pos", d.cw_z_pos}, {"z_neg", d.cw_z_neg}, {"x", d.cw_x}, {"y", d.cw_y}};
  if (d.dock.defined) {
    caps["dock"] = {{"pos", V(d.dock.pos)}, {"dir", V(d.dock.dir)}, {"rot", V(d.dock.rot)}};
  } else {
    // The key stays, with null, when there is no dock. InspectTable tests it with is_null(), and
    // indexing a const document by an absent key is not allowed.
    caps["dock"] = nullptr;
  }
  caps["camera"] = {{"offset", V(d.camera_offset)}, {"dir", V(d.camera_dir)}};
  return caps;
}

// The mesh texture a surface is, as "mesh M texture K (FILE)" would say it; null for any other.
ordered_json TextureOf(const Vessel& vessel, SURFHANDLE surface) {
  for (std::size_t m = 0; m < vessel.meshes.size(); ++m) {
    const Mesh* mesh = vessel.meshes[m].mesh;
    // The null tests sit in the loop condition: a mesh that is not loaded is passed over but still
    // counts in m, and a null surface matches nothing.
    for (std::size_t k = 0; mesh && surface && k < mesh->textures.size(); ++k) {
      if (mesh->textures[k].get() != surface) continue;
      // The texture index counts from one, the mesh index from zero: the first texture of the
      // first mesh is mesh 0, index 1. The file name is read at k, so texture_files must run
      // parallel to textures.
      return {{"mesh", m}, {"index", k + 1}, {"file", mesh->texture_files[k]}};
    }
  }
  return nullptr;
}

// The simulation has one cockpit, tied to one vessel, so any other vessel gets null here instead
// of somebody else's cockpit.
ordered_json CockpitDeclared(const Simulation& simulation, const Vessel& vessel) {
  const sim::Cockpit& cockpit = simulation.cockpit();
  if (cockpit.vessel() != &vessel) return nullptr;
  ordered_json out;
  out["position"] = cockpit.position();
  // The HUD specification is read only when at least one HUD was declared; otherwise the key holds
  // null.
  if (cockpit.hud_count()) {
    const VCHUDSPEC& hud = cockpit.hud();
    out["hud"] = {{"mesh", hud.nmesh}, {"group", hud.ngroup}, {"centre", V(hud.hudcnt)}, {"size", hud.size}};
  } else {
    out["hud"] = nullptr;
  }
  out["mfds"] = ordered_json::array();
  for (const auto& [id, display] : cockpit.mfds()) {
    out["mfds"].push_back({{"display", id}, {"mesh", display.nmesh}, {"group", display.ngroup}});
  }
  const int* n = cockpit.neighbours();
  // A braced list becomes a JSON object only when every element is a pair starting with a string,
  // so these four numbers make an array.
  out["neighbours"] = {n[0], n[1], n[2], n[3]};
  out["click_areas"] = ordered_json::array();
  for (const ClickArea& a : cockpit.click_areas()) {
    ordered_json area = {{"id", a.id}, {"redraw", a.redraw}, {"mouse", a.mouse}};
    // An area without a hot spot gets a null sphere, so a reader can tell it from a sphere of
    // radius zero at the origin.
    area["sphere"] = a.has_hot_spot ? ordered_json{{"centre", V(a.centre)}, {"radius", a.radius}} : nullptr;
    area["name"] = CockpitAreaName(a.id);  // as the live page names it
    out["click_areas"].push_back(std::move(area));
  }
  out["texture_areas"] = ordered_json::array();
  for (const TextureArea& a : cockpit.texture_areas()) {
    out["texture_areas"].push_back({{"id", a.id},
                                    {"rect", {a.rect.left, a.rect.top, a.rect.right, a.rect.bottom}},
                                    {"redraw", a.redraw},
                                    {"mouse", a.mouse},
                                    {"background", a.background},
                                    {"texture", TextureOf(vessel, a.surface)}});
  }
  return out;
}

// Integers are printed exactly, other numbers with six significant digits: 1234567.5 shows as
// 1.23457e+06, while the JSON output keeps the full value. NaN and infinity show as such here,
// though a JSON dump writes them as null. A string would make get throw, so texts must not be
// passed.
std::string Num(const ordered_json& value) {
  if (value.is_null()) return "-";
  if (value.is_number_integer() || value.is_number_unsigned()) return value.dump();
  char text[32];
  std::snprintf(text, sizeof text, "%g", value.get<double>() + 0.0);  // -0 shows as 0
  return text;
}

// Takes an array of any length, so it serves rectangles as well as vectors: [1, 0, -2.5] becomes
// "(1, 0, -2.5)". Anything else, such as the null shift of a component, gives "-".
std::string Vec(const ordered_json& v) {
  if (!v.is_array()) return "-";
  std::string text = "(";
  for (std::size_t i = 0; i < v.size(); ++i) text += (i ? ", " : "") + Num(v[i]);
  return text + ")";
}

// Joins with spaces and no brackets: [0, 1, 4] becomes "0 1 4". An empty array gives an empty
// text, not a dash.
std::string List(const ordered_json& v) {
  std::string text;
  for (std::size_t i = 0; i < v.size(); ++i) text += (i ? " " : "") + Num(v[i]);
  return text;
}

// Adds one formatted line to the text. The buffer holds 511 characters and the terminator; longer
// text is cut there, and the newline is still added because it is appended separately. The
// arguments are C varargs, so strings must be passed with c_str().
void Line(std::string* out, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  *out += text;
  *out += '\n';
}

}  // namespace

// Copies everything it needs into the document, so the result does not depend on the vessel
// afterwards. Links between objects are written as positions in lists rather than pointers, and
// absent things as null under a key that is still there, which InspectTable relies on.
ordered_json InspectVessel(const Simulation& simulation, const Vessel& vessel) {
  ordered_json doc;
  doc["version"] = kInspectJsonVersion;
  doc["class"] = vessel.class_name();
  doc["vessel"] = vessel.name();
  doc["caps"] = Caps(vessel.def());
  // Starting from an explicit array makes a vessel without tanks show "[]"; a value never filled
  // would be null. The other lists begin the same way.
  doc["tanks"] = ordered_json::array();
  for (const auto& r : vessel.resources) {
    // No index is stored: a tank's position in this array is its number, and the "tank" of a
    // thruster refers to it.
    doc["tanks"].push_back({{"max_mass", r->max_mass}, {"mass", r->mass}, {"efficiency", r->efficiency}});
  }
  doc["thrusters"] = ordered_json::array();
  for (const auto& t : vessel.thrusters) {
    doc["thrusters"].push_back({{"index", t->index},
                                {"pos", V(t->def->pos)},
                                {"dir", V(t->def->dir)},
                                {"max_thrust", t->def->max_thrust},
                                {"isp", t->def->isp},
                                {"isp_ref", t->def->isp_ref},
                                {"p_ref", t->def->p_ref},
                                {"tank", IndexIn(t->resource, vessel.resources)}});
  }
  doc["exhausts"] = ordered_json::array();
  for (const Exhaust& e : vessel.exhausts()) {
    const ExhaustDefinition& def = e.def;
    const std::string texture = simulation.world().ExhaustTextureName(static_cast<const Surface*>(def.texture));
    // Both branches of each conditional are wrapped in ordered_json because they need a common
    // type: a number or a string on one side, null on the other.
    doc["exhausts"].push_back(
        {{"thruster", e.thruster != Exhaust::kNoThruster ? ordered_json(e.thruster) : ordered_json(nullptr)},
         {"length_scale", def.length_scale},
         {"width_scale", def.width_scale},
         {"pos", V(def.pos)},
         {"dir", V(def.dir)},
         {"texture", texture.empty() ? ordered_json(nullptr) : ordered_json(texture)}});
  }
  doc["groups"] = ordered_json::array();
  for (const ThrusterGroup& g : vessel.groups()) {
    ordered_json members = ordered_json::array();
    for (std::uint32_t i : *g.members) members.push_back(i);
    doc["groups"].push_back(
        {{"type", static_cast<int>(g.type)}, {"name", ThrusterGroupName(g.type)}, {"members", std::move(members)}});
  }
  doc["meshes"] = ordered_json::array();
  for (const VesselMesh& m : vessel.meshes) {
    // A mesh that is not loaded keeps its entry with a null name. Dropping it would shift the
    // positions of later meshes, which the texture areas refer to.
    doc["meshes"].push_back({{"name", m.mesh ? ordered_json(m.mesh->name) : ordered_json(nullptr)},
                             {"offset", V(m.offset)},
                             {"visibility", m.visibility}});
  }
  doc["animations"] = ordered_json::array();
  for (std::size_t a = 0; a < vessel.animations.size(); ++a) {
    const Animation& animation = vessel.animations[a];
    ordered_json components = ordered_json::array();
    for (const auto& c : animation.components) {
      ordered_json item = {{"state0", c->state0}, {"state1", c->state1}};
      // The transform may be null; each use below tests it, so such a component gets a null mesh,
      // no groups and a null shift.
      const MGROUP_TRANSFORM* t = c->transform;
      item["mesh"] = t ? ordered_json(t->mesh) : ordered_json(nullptr);
      ordered_json groups = ordered_json::array();
      // A null group list gives an empty array whatever ngrp says, as the pointer is tested before
      // any element is read.
      for (UINT g = 0; t && t->grp && g < t->ngrp; ++g) groups.push_back(t->grp[g]);
      item["groups"] = std::move(groups);
      // The type is checked before the downcast below, because only an MGROUP_TRANSLATE has the
      // shift that is read through it.
      const bool translate = t && t->Type() == MGROUP_TRANSFORM::TRANSLATE;
      item["transform"] = translate ? "translate" : "none";
      item["shift"] = translate ? V(static_cast<const MGROUP_TRANSLATE*>(t)->shift) : ordered_json(nullptr);
      ordered_json parent = nullptr;
      // The parent is looked up by address among the components of the same animation and written
      // as its position there. It stays null when there is no parent or when it is not in this
      // animation.
      for (std::size_t p = 0; c->parent && p < animation.components.size(); ++p) {
        if (animation.components[p].get() == c->parent) parent = p;
      }
      item["parent"] = parent;
      components.push_back(std::move(item));
    }
    doc["animations"].push_back({{"index", a}, {"state", animation.state}, {"components", std::move(components)}});
  }
  doc["cockpit"] = CockpitDeclared(simulation, vessel);
  return doc;
}

// Every key is read from a const document, where operator[] cannot create a missing one, so the
// document must have the full shape InspectVessel gives it, empty lists and nulls included.
std::string InspectTable(const ordered_json& doc) {
  std::string out;
  const ordered_json& caps = doc["caps"];
  // The temporary strings behind c_str() live until the whole statement ends, so the pointers stay
  // valid while Line formats them. The calls below depend on the same rule.
  Line(&out, "%s (vessel %s)", doc["class"].get<std::string>().c_str(), doc["vessel"].get<std::string>().c_str());
  Line(&out, "class caps");
  Line(&out, "  size %s m, empty mass %s kg, PMI %s m^2", Num(caps["size"]).c_str(), Num(caps["empty_mass"]).c_str(),
       Vec(caps["pmi"]).c_str());
  Line(&out, "  cross sections %s m^2, rotational drag %s", Vec(caps["cross_sections"]).c_str(),
       Vec(caps["rot_drag"]).c_str());
  const ordered_json& cw = caps["cw"];
  Line(&out, "  CW z+ %s, z- %s, x %s, y %s", Num(cw["z_pos"]).c_str(), Num(cw["z_neg"]).c_str(), Num(cw["x"]).c_str(),
       Num(cw["y"]).c_str());
  if (caps["dock"].is_null()) {
    Line(&out, "  dock port: none");
  } else {
    Line(&out, "  dock port at %s, approach %s, reference %s", Vec(caps["dock"]["pos"]).c_str(),
         Vec(caps["dock"]["dir"]).c_str(), Vec(caps["dock"]["rot"]).c_str());
  }
  Line(&out, "  camera at %s, looking %s", Vec(caps["camera"]["offset"]).c_str(), Vec(caps["camera"]["dir"]).c_str());
  Line(&out, "tanks (%zu)", doc["tanks"].size());
  for (std::size_t i = 0; i < doc["tanks"].size(); ++i) {
    const ordered_json& t = doc["tanks"][i];
    Line(&out, "  %zu  max %s kg, holds %s kg, efficiency %s", i, Num(t["max_mass"]).c_str(), Num(t["mass"]).c_str(),
         Num(t["efficiency"]).c_str());
  }
  Line(&out, "thrusters (%zu)", doc["thrusters"].size());
  Line(&out, "  %-3s %-24s %-16s %10s %8s %5s", "#", "position (m)", "direction", "max thrust", "ISP", "tank");
  for (const ordered_json& t : doc["thrusters"]) {
    Line(&out, "  %-3s %-24s %-16s %8s N %6s %5s", Num(t["index"]).c_str(), Vec(t["pos"]).c_str(),
         Vec(t["dir"]).c_str(), Num(t["max_thrust"]).c_str(), Num(t["isp"]).c_str(), Num(t["tank"]).c_str());
  }
  Line(&out, "exhausts (%zu)", doc["exhausts"].size());
  for (const ordered_json& e : doc["exhausts"]) {
    Line(&out, "  thruster %-3s length %s, width %s, at %s, pointing %s, texture %s", Num(e["thruster"]).c_str(),
         Num(e["length_scale"]).c_str(), Num(e["width_scale"]).c_str(), Vec(e["pos"]).c_str(), Vec(e["dir"]).c_str(),
         e["texture"].is_null() ? "-" : e["texture"].get<std::string>().c_str());
  }
  Line(&out, "groups (%zu)", doc["groups"].size());
  for (const ordered_json& g : doc["groups"]) {
    Line(&out, "  %-3s %-10s thrusters %s", Num(g["type"]).c_str(), g["name"].get<std::string>().c_str(),
         List(g["members"]).c_str());
  }
  Line(&out, "meshes (%zu)", doc["meshes"].size());
  for (const ordered_json& m : doc["meshes"]) {
    Line(&out, "  %s at %s, visibility %s", m["name"].is_null() ? "(not loaded)" : m["name"].get<std::string>().c_str(),
         Vec(m["offset"]).c_str(), Num(m["visibility"]).c_str());
  }
  Line(&out, "animations (%zu)", doc["animations"].size());
  for (const ordered_json& a : doc["animations"]) {
    Line(&out, "  %s  state %s", Num(a["index"]).c_str(), Num(a["state"]).c_str());
    for (const ordered_json& c : a["components"]) {
      // A component moving groups 1 and 2 of mesh 0 along z, with component 0 as parent, reads
      // "0..0.5: mesh 0 groups 1 2, translate (0, 0, 1), parent 0". Without a parent the last part
      // is left out.
      Line(&out, "     %s..%s: mesh %s groups %s, %s %s%s", Num(c["state0"]).c_str(), Num(c["state1"]).c_str(),
           Num(c["mesh"]).c_str(), List(c["groups"]).c_str(), c["transform"].get<std::string>().c_str(),
           Vec(c["shift"]).c_str(), c["parent"].is_null() ? "" : (", parent " + Num(c["parent"])).c_str());
    }
  }
  const ordered_json& vc = doc["cockpit"];
  // Returning here lets everything below index into the cockpit without testing it again.
  if (vc.is_null()) {
    Line(&out, "cockpit: none declared");
    return out;
  }
  Line(&out, "cockpit (position %s, neighbours %s)", Num(vc["position"]).c_str(), List(vc["neighbours"]).c_str());
  if (vc["hud"].is_null()) {
    Line(&out, "  HUD: none");
  } else {
    Line(&out, "  HUD on mesh %s group %s, centre %s, size %s", Num(vc["hud"]["mesh"]).c_str(),
         Num(vc["hud"]["group"]).c_str(), Vec(vc["hud"]["centre"]).c_str(), Num(vc["hud"]["size"]).c_str());
  }
  for (const ordered_json& m : vc["mfds"]) {
    Line(&out, "  display %s on mesh %s group %s", Num(m["display"]).c_str(), Num(m["mesh"]).c_str(),
         Num(m["group"]).c_str());
  }
  Line(&out, "  click areas (%zu)", vc["click_areas"].size());
  Line(&out, "    %-4s %-28s %-7s %-6s %-6s %s", "id", "sphere centre", "radius", "redraw", "mouse", "name");
  for (const ordered_json& a : vc["click_areas"]) {
    // Guards the lookups below: a null sphere has no centre or radius to index, so both columns
    // show "-".
    const bool sphere = !a["sphere"].is_null();
    // The mouse value is printed in hexadecimal, 5 as 0x05. Those four characters and the three
    // spaces after them fill the same seven columns as the heading's %-6s and its space; a value
    // above 0xff pushes the name to the right.
    Line(&out, "    %-4s %-28s %-7s %-6s 0x%02x   %s", Num(a["id"]).c_str(),
         sphere ? Vec(a["sphere"]["centre"]).c_str() : "-", sphere ? Num(a["sphere"]["radius"]).c_str() : "-",
         Num(a["redraw"]).c_str(), a["mouse"].get<int>(), a["name"].get<std::string>().c_str());
  }
  Line(&out, "  texture areas (%zu)", vc["texture_areas"].size());
  Line(&out, "    %-4s %-20s %-6s %-6s %-10s %s", "id", "rectangle", "redraw", "mouse", "background", "texture");
  for (const ordered_json& a : vc["texture_areas"]) {
    const ordered_json& t = a["texture"];
    // Gives for example "mesh 0 texture 2 (panel.dds)", with the one-based texture index of
    // TextureOf, or "-" when the surface is not a mesh texture.
    const std::string texture = t.is_null() ? "-"
                                            : "mesh " + Num(t["mesh"]) + " texture " + Num(t["index"]) + " (" +
                                                  t["file"].get<std::string>() + ")";
    Line(&out, "    %-4s %-20s %-6s 0x%02x   %-10s %s", Num(a["id"]).c_str(), Vec(a["rect"]).c_str(),
         Num(a["redraw"]).c_str(), a["mouse"].get<int>(), Num(a["background"]).c_str(), texture.c_str());
  }
  return out;
}

// Checks the command line fully before any simulation is built, so a usage mistake never loads a
// module.
int RunInspectCommand(int argc, char** argv) {
  // Prints the reason and yields status 2, so each check can report and leave in one statement.
  auto usage = [](const std::string& message) {
    std::fprintf(stderr, "veltrix-sim inspect: %s\nsee veltrix-sim inspect --help\n", message.c_str());
    return 2;
  };
  CommandWords words;
  words.Flag("--json");
  words.Value("--modules");
  words.Value("--data");
  std::string error;
  if (!words.Parse(argc, argv, &error)) return usage(error);
  // Help is handled before the CLASS is demanded, so "inspect --help" alone ends with 0 instead of
  // a usage error.
  if (words.help()) {
    WriteStandardOutput(kInspectUsage);
    return 0;
  }
  const std::vector<std::string>& words_given = words.positionals();
  if (words_given.size() > 1) {
    return usage("more than one CLASS given ('" + words_given[0] + "', '" + words_given[1] + "')");
  }
  const std::string class_name = words_given.empty() ? "" : words_given[0];
  const std::string modules = words.value("--modules"), data = words.value("--data");
  const bool json = words.given("--json");
  if (class_name.empty()) return usage("inspect needs a CLASS");
  // The name is pasted into scenario text below, where a colon or a line break would change the
  // meaning of the line. This check has to come before that.
  if (!IsValidClassName(class_name)) {
    return usage("'" + class_name + "' is not a class name (letters, digits, '_' and '-', 1 to 64 of them)");
  }
  SimulationOptions options;
  const std::string here = ProgramDirectory();
  options.data_dir = data.empty() ? here : data;
  // The default follows the program's directory, not --data: giving only --data leaves the modules
  // where they were.
  options.modules_dir = modules.empty() ? here + "/Modules" : modules;
  Simulation simulation(options);
  // The scenario for a class Foo has the single vessel line "Foo:Foo" between BEGIN_SHIPS and END,
  // as the second line of the text.
  ScenarioFile scenario;
  // The vessel is named after its class, which is always a valid vessel name.
  const std::string text = "BEGIN_SHIPS\n" + class_name + ":" + class_name + "\nEND\nEND_SHIPS\n";
  // The steps run in order and stop at the first that fails. The last test also guarantees that
  // front() below has a vessel to return.
  if (!ParseScenario(text, "inspect", &scenario, &error) || !simulation.module_host().LoadScenario(scenario, &error) ||
      simulation.world().vessels().empty()) {
    // The scenario is ours, not the user's: its name and line say nothing to them.
    const std::string ours = "inspect:2: ";
    if (error.compare(0, ours.size(), ours) == 0) error = error.substr(ours.size());
    std::fprintf(stderr, "veltrix-sim inspect: %s: %s\n", class_name.c_str(), error.c_str());
    return 2;
  }
  const ordered_json doc = InspectVessel(simulation, *simulation.world().vessels().front());
  // Indents by two and keeps UTF-8 text unescaped. The replace handler puts U+FFFD where a name or
  // path holds invalid UTF-8; the default handler would throw instead.
  const std::string shown = json ? doc.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n"
                                 : InspectTable(doc);
  WriteStandardOutput(shown);
  return 0;
}

}  // namespace sim
