// The host's side of VESSEL: every call lands in the sim::Vessel its handle names.
#include "sim/api/bodies.h"
#include "sim/files/host_items.h"
#include "sim/session/simulation.h"

// Only stores its arguments and never resolves the handle, so an object can be built with a null
// one, as step_callbacks.cpp does to read the base class's table. fmodel is narrowed to a short.
VESSEL::VESSEL(OBJHANDLE h, int fmodel) : hVessel(h), flightmodel(static_cast<short>(fmodel)), version(0) {}

namespace sim {
namespace body {
namespace {
// The result is dereferenced without a null check, so each body that calls this needs a handle
// that names an existing vessel.
Vessel& V(OBJHANDLE h) { return *Vessel::FromHandle(h); }
}  // namespace

OBJHANDLE GetHandle(OBJHANDLE hVessel) { return hVessel; }

void SetSize(OBJHANDLE hVessel, double size) {
  // This setter and the ones below hand Redefine an edit instead of assigning to the vessel. The
  // lambda captures its arguments by reference, so it must not be kept beyond the call.
  V(hVessel).Redefine([&](Definition& d) { d.size = size; });
}

void SetEmptyMass(OBJHANDLE hVessel, double mass) {
  V(hVessel).Redefine([&](Definition& d) { d.empty_mass = mass; });
}

void SetPMI(OBJHANDLE hVessel, const VECTOR3& pmi) {
  V(hVessel).Redefine([&](Definition& d) { d.pmi = ToVec(pmi); });
}

void SetCrossSections(OBJHANDLE hVessel, const VECTOR3& cs) {
  V(hVessel).Redefine([&](Definition& d) { d.cross_sections = ToVec(cs); });
}

void SetRotDrag(OBJHANDLE hVessel, const VECTOR3& rd) {
  V(hVessel).Redefine([&](Definition& d) { d.rot_drag = ToVec(rd); });
}

void SetCW(OBJHANDLE hVessel, double cw_z_pos, double cw_z_neg, double cw_x, double cw_y) {
  // One Redefine covers all four values, so they change as a single edit. Only z has a value per
  // direction.
  V(hVessel).Redefine([&](Definition& def) {
    def.cw_z_pos = cw_z_pos;
    def.cw_z_neg = cw_z_neg;
    def.cw_x = cw_x;
    def.cw_y = cw_y;
  });
}

void SetDockParams(OBJHANDLE hVessel, const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot) {
  // A whole DockPort is assigned, so a second call replaces the first port and does not add
  // another.
  V(hVessel).Redefine([&](Definition& def) { def.dock = DockPort{true, ToVec(pos), ToVec(dir), ToVec(rot)}; });
}

void SetCameraOffset(OBJHANDLE hVessel, const VECTOR3& co) {
  V(hVessel).Redefine([&](Definition& d) { d.camera_offset = ToVec(co); });
}

void SetCameraDefaultDirection(OBJHANDLE hVessel, const VECTOR3& cd) {
  V(hVessel).Redefine([&](Definition& d) { d.camera_dir = ToVec(cd); });
}

// The result is the mesh's place in the vessel's list, counted from 0, and is the idx that
// SetMeshVisibilityMode takes. Without ofs the offset stays at VesselMesh's default.
UINT AddMesh(OBJHANDLE hVessel, MESHHANDLE hMesh, const VECTOR3* ofs) {
  VesselMesh mesh;
  mesh.mesh = static_cast<const Mesh*>(hMesh);
  if (ofs) mesh.offset = ToVec(*ofs);
  auto& meshes = V(hVessel).meshes;
  meshes.push_back(mesh);
  return static_cast<UINT>(meshes.size() - 1);
}

void SetMeshVisibilityMode(OBJHANDLE hVessel, UINT idx, WORD mode) {
  auto& meshes = V(hVessel).meshes;
  // An index past the end is ignored. idx is unsigned, so there is no lower bound to check.
  if (idx < meshes.size()) meshes[idx].visibility = mode;
}

PROPELLANT_HANDLE CreatePropellantResource(OBJHANDLE hVessel, double maxmass, double mass, double efficiency) {
  auto resource = std::make_unique<PropellantResource>();
  resource->max_mass = maxmass;
  // With maxmass 500, a mass of -1 gives 500, while 0 gives an empty tank. A mass above maxmass is
  // stored as given.
  resource->mass = mass < 0 ? maxmass : mass;  // negative: a full tank
  resource->efficiency = efficiency;
  // Taken before the move below, which leaves resource null. The handle is the heap object's
  // address, so it stays valid when the list grows.
  PROPELLANT_HANDLE handle = resource.get();
  V(hVessel).resources.push_back(std::move(resource));
  V(hVessel).Wake();  // its mass is the vessel's
  return handle;
}

double GetPropellantMass(OBJHANDLE hVessel, PROPELLANT_HANDLE ph) {
  PropellantResource* resource = V(hVessel).FindResource(ph);
  // A handle that FindResource does not find on this vessel reads as an empty tank.
  return resource ? resource->mass : 0.0;
}

THRUSTER_HANDLE CreateThruster(OBJHANDLE hVessel, const VECTOR3& pos, const VECTOR3& dir, double maxth0,
                               PROPELLANT_HANDLE hp, double isp0, double isp_ref, double p_ref) {
  Vessel& vessel = V(hVessel);
  auto thruster = std::make_unique<Thruster>();
  ThrusterDefinition def;
  def.pos = ToVec(pos);
  def.dir = ToVec(dir);
  def.max_thrust = maxth0;
  def.isp = isp0;
  def.isp_ref = isp_ref;
  def.p_ref = p_ref;
  // The fixed figures go through Interned as one definition, while the propellant link on the next
  // line belongs to this thruster alone.
  thruster->def = Interned<ThrusterDefinition>(def);
  thruster->resource = vessel.FindResource(hp);
  return vessel.AddThruster(std::move(thruster));
}

UINT AddExhaust(OBJHANDLE hVessel, THRUSTER_HANDLE th, double lscale, double wscale, const VECTOR3& pos,
                const VECTOR3& dir, SURFHANDLE tex) {
  Vessel& vessel = V(hVessel);
  ExhaustDefinition def;
  def.length_scale = lscale;
  def.width_scale = wscale;
  def.pos = ToVec(pos);
  def.dir = ToVec(dir);
  def.texture = tex;
  vessel.AddExhaust(vessel.FindThruster(th), def);
  // The index is the last place in the exhaust list, which relies on AddExhaust appending to it.
  return static_cast<UINT>(vessel.exhausts().size() - 1);
}

THGROUP_HANDLE CreateThrusterGroup(OBJHANDLE hVessel, THRUSTER_HANDLE* th, int nt, THGROUP_TYPE thgt) {
  Vessel& vessel = V(hVessel);
  ThrusterGroup group;
  group.type = thgt;
  // The caller's array lives for this call only: keep a copy of the members.
  std::vector<std::uint32_t> members;
  // A null array or a count of 0 or less gives an empty group. Handles that are not this vessel's
  // are skipped, so three handles with one unknown make a group of two.
  for (int i = 0; th && i < nt; ++i) {
    if (const Thruster* t = vessel.FindThruster(th[i])) members.push_back(t->index);
  }
  // Members are kept as thruster indices, not addresses. The handle returned below is likewise a
  // number, offset by one so that place 0 does not look like null, and must not be dereferenced.
  group.members = ThrusterIndices(members);
  // The handle names the group by its place (from 1): vessels defined alike share their groups.
  return reinterpret_cast<THGROUP_HANDLE>(static_cast<std::uintptr_t>(vessel.AddGroup(group) + 1));
}

UINT CreateAnimation(OBJHANDLE hVessel, double initial_state) {
  auto& animations = V(hVessel).animations;
  animations.emplace_back();
  animations.back().state = initial_state;
  // This index is what AddAnimationComponent and SetAnimation expect as anim.
  return static_cast<UINT>(animations.size() - 1);
}

ANIMATIONCOMPONENT_HANDLE AddAnimationComponent(OBJHANDLE hVessel, UINT anim, double state0, double state1,
                                                MGROUP_TRANSFORM* trans, ANIMATIONCOMPONENT_HANDLE parent) {
  auto& animations = V(hVessel).animations;
  // An unknown animation gives null, and nothing is added.
  if (anim >= animations.size()) return nullptr;
  auto component = std::make_unique<AnimationComponent>();
  component->state0 = state0;
  component->state1 = state1;
  component->transform = trans;  // the host keeps the address, as promised
  component->parent = static_cast<const AnimationComponent*>(parent);
  // The component lives on the heap, so this address survives growth of the list and can serve as
  // the parent of a later component.
  ANIMATIONCOMPONENT_HANDLE handle = component.get();
  animations[anim].components.push_back(std::move(component));
  return handle;
}

// Called on every step of a moving part.
bool SetAnimation(OBJHANDLE hVessel, UINT anim, double state) {
  auto& animations = V(hVessel).animations;
  // An unknown index changes nothing and gives false, as a call failed by the fault plan does.
  if (anim >= animations.size()) return false;
  animations[anim].state = state;
  return true;
}

void ParseScenarioLineEx(OBJHANDLE hVessel, char* line, void* status) {
  if (!line) return;
  HostItem item;
  std::string error;
  HostItemKind kind = ParseHostItem(line, &item, &error);
  // A non-null status is taken to be a sim::Vessel and receives the item in place of the vessel
  // the call was made on.
  Vessel* target = status ? static_cast<Vessel*>(status) : &V(hVessel);
  // A malformed line is warned about and leaves the target as it was. A line that is no host item
  // is noted with the module host, and only a parsed one is applied.
  if (kind == HostItemKind::kMalformed) {
    Simulation::Current()->warnings().Warn(target->name() + ": " + error + ", line ignored");
  } else if (kind == HostItemKind::kNone) {
    Simulation::Current()->module_host().NoteUnreadItem(line);
  } else {
    ApplyHostItem(item, target);
  }
}

bool RecordEvent(OBJHANDLE hVessel, const char* event_type, const char* event) {
  // Needs a current session, unlike the free functions in oapi_functions.cpp, which check for one.
  // The event is stamped with the world's time, and null texts become empty ones.
  Simulation& session = *Simulation::Current();
  return session.flight_log().RecordEvent(session.world().time(), V(hVessel), event_type ? event_type : "",
                                          event ? event : "");
}

// Playback belongs to the session's flight log, so the handle is unused and the answer is the same
// for each vessel.
bool Playback(OBJHANDLE) { return Simulation::Current()->flight_log().playback(); }

}  // namespace body
}  // namespace sim
