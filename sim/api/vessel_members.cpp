// The host's side of VESSEL: every call lands in the sim::Vessel its handle names.
#include "host/vessel_api.h"
#include "sim/files/host_items.h"
#include "sim/session/simulation.h"

using sim::Vessel;

namespace {
Vessel& V(OBJHANDLE h) { return *Vessel::FromHandle(h); }
sim::CallTrace& Trace(OBJHANDLE h) { return V(h).simulation().trace(); }

// For calls made on every step: the arguments go by value to an out-of-line recorder, so the untraced
// path keeps them in registers.
template <typename... Args>
[[gnu::noinline, gnu::cold]] void RecordHot(sim::CallTrace& trace, const char* function, Args... args) {
  trace.Record(function, args...);
}
}  // namespace

VESSEL::VESSEL(OBJHANDLE h, int fmodel) : hVessel(h), flightmodel(static_cast<short>(fmodel)), version(0) {}

OBJHANDLE VESSEL::GetHandle() const { return hVessel; }

void VESSEL::SetSize(double size) const {
  Trace(hVessel).Record("SetSize", size);
  V(hVessel).mutable_def().size = size;
}

void VESSEL::SetEmptyMass(double mass) const {
  Trace(hVessel).Record("SetEmptyMass", mass);
  V(hVessel).mutable_def().empty_mass = mass;
}

void VESSEL::SetPMI(const VECTOR3& pmi) const {
  Trace(hVessel).Record("SetPMI", pmi);
  V(hVessel).mutable_def().pmi = sim::ToVec(pmi);
}

void VESSEL::SetCrossSections(const VECTOR3& cs) const {
  Trace(hVessel).Record("SetCrossSections", cs);
  V(hVessel).mutable_def().cross_sections = sim::ToVec(cs);
}

void VESSEL::SetRotDrag(const VECTOR3& rd) const {
  Trace(hVessel).Record("SetRotDrag", rd);
  V(hVessel).mutable_def().rot_drag = sim::ToVec(rd);
}

void VESSEL::SetCW(double cw_z_pos, double cw_z_neg, double cw_x, double cw_y) const {
  Trace(hVessel).Record("SetCW", cw_z_pos, cw_z_neg, cw_x, cw_y);
  sim::Definition& def = V(hVessel).mutable_def();
  def.cw_z_pos = cw_z_pos;
  def.cw_z_neg = cw_z_neg;
  def.cw_x = cw_x;
  def.cw_y = cw_y;
}

void VESSEL::SetDockParams(const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot) const {
  Trace(hVessel).Record("SetDockParams", pos, dir, rot);
  sim::DockPort& dock = V(hVessel).mutable_def().dock;
  dock.defined = true;
  dock.pos = sim::ToVec(pos);
  dock.dir = sim::ToVec(dir);
  dock.rot = sim::ToVec(rot);
}

void VESSEL::SetCameraOffset(const VECTOR3& co) const {
  Trace(hVessel).Record("SetCameraOffset", co);
  V(hVessel).mutable_def().camera_offset = sim::ToVec(co);
}

void VESSEL::SetCameraDefaultDirection(const VECTOR3& cd) const {
  Trace(hVessel).Record("SetCameraDefaultDirection", cd);
  V(hVessel).mutable_def().camera_dir = sim::ToVec(cd);
}

UINT VESSEL::AddMesh(MESHHANDLE hMesh, const VECTOR3* ofs) const {
  Trace(hVessel).Record("AddMesh", static_cast<const void*>(hMesh), ofs ? "offset" : nullptr);
  sim::VesselMesh mesh;
  mesh.mesh = static_cast<const sim::Mesh*>(hMesh);
  if (ofs) mesh.offset = sim::ToVec(*ofs);
  std::vector<sim::VesselMesh>& meshes = V(hVessel).meshes;
  meshes.push_back(mesh);
  return static_cast<UINT>(meshes.size() - 1);
}

void VESSEL::SetMeshVisibilityMode(UINT idx, WORD mode) const {
  Trace(hVessel).Record("SetMeshVisibilityMode", idx, mode);
  std::vector<sim::VesselMesh>& meshes = V(hVessel).meshes;
  if (idx < meshes.size()) meshes[idx].visibility = mode;
}

PROPELLANT_HANDLE VESSEL::CreatePropellantResource(double maxmass, double mass, double efficiency) const {
  Trace(hVessel).Record("CreatePropellantResource", maxmass, mass, efficiency);
  auto resource = std::make_unique<sim::PropellantResource>();
  resource->max_mass = maxmass;
  resource->mass = mass < 0 ? maxmass : mass;  // negative: a full tank
  resource->efficiency = efficiency;
  PROPELLANT_HANDLE handle = resource.get();
  V(hVessel).resources.push_back(std::move(resource));
  V(hVessel).Wake();  // its mass is the vessel's
  return handle;
}

double VESSEL::GetPropellantMass(PROPELLANT_HANDLE ph) const {
  Trace(hVessel).Record("GetPropellantMass", static_cast<const void*>(ph));
  sim::PropellantResource* resource = V(hVessel).FindResource(ph);
  return resource ? resource->mass : 0.0;
}

THRUSTER_HANDLE VESSEL::CreateThruster(const VECTOR3& pos, const VECTOR3& dir, double maxth0, PROPELLANT_HANDLE hp,
                                       double isp0, double isp_ref, double p_ref) const {
  Trace(hVessel).Record("CreateThruster", pos, dir, maxth0, static_cast<const void*>(hp), isp0, isp_ref, p_ref);
  Vessel& vessel = V(hVessel);
  auto thruster = std::make_unique<sim::Thruster>();
  thruster->pos = sim::ToVec(pos);
  thruster->dir = sim::ToVec(dir);
  thruster->max_thrust = maxth0;
  thruster->resource = vessel.FindResource(hp);
  thruster->isp = isp0;
  thruster->isp_ref = isp_ref;
  thruster->p_ref = p_ref;
  return vessel.AddThruster(std::move(thruster));
}

UINT VESSEL::AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, const VECTOR3& pos, const VECTOR3& dir,
                        SURFHANDLE tex) const {
  Trace(hVessel).Record("AddExhaust", static_cast<const void*>(th), lscale, wscale, pos, dir,
                        static_cast<const void*>(tex));
  Vessel& vessel = V(hVessel);
  sim::Exhaust exhaust;
  exhaust.thruster = vessel.FindThruster(th);
  exhaust.length_scale = lscale;
  exhaust.width_scale = wscale;
  exhaust.pos = sim::ToVec(pos);
  exhaust.dir = sim::ToVec(dir);
  exhaust.texture = tex;
  vessel.exhausts.push_back(exhaust);
  return static_cast<UINT>(vessel.exhausts.size() - 1);
}

THGROUP_HANDLE VESSEL::CreateThrusterGroup(THRUSTER_HANDLE* th, int nt, THGROUP_TYPE thgt) const {
  Trace(hVessel).Record("CreateThrusterGroup", nt, thgt);
  Vessel& vessel = V(hVessel);
  auto group = std::make_unique<sim::ThrusterGroup>();
  group->type = thgt;
  // The caller's array lives for this call only: keep a copy of the members.
  for (int i = 0; th && i < nt; ++i) {
    if (sim::Thruster* t = vessel.FindThruster(th[i])) group->members.push_back(t);
  }
  THGROUP_HANDLE handle = group.get();
  vessel.groups.push_back(std::move(group));
  return handle;
}

UINT VESSEL::CreateAnimation(double initial_state) const {
  Trace(hVessel).Record("CreateAnimation", initial_state);
  std::vector<sim::Animation>& animations = V(hVessel).animations;
  animations.emplace_back();
  animations.back().state = initial_state;
  return static_cast<UINT>(animations.size() - 1);
}

ANIMATIONCOMPONENT_HANDLE VESSEL::AddAnimationComponent(UINT anim, double state0, double state1,
                                                        MGROUP_TRANSFORM* trans,
                                                        ANIMATIONCOMPONENT_HANDLE parent) const {
  Trace(hVessel).Record("AddAnimationComponent", anim, state0, state1, static_cast<const void*>(trans),
                        static_cast<const void*>(parent));
  std::vector<sim::Animation>& animations = V(hVessel).animations;
  if (anim >= animations.size()) return nullptr;
  auto component = std::make_unique<sim::AnimationComponent>();
  component->state0 = state0;
  component->state1 = state1;
  component->transform = trans;  // the host keeps the address, as promised
  component->parent = static_cast<const sim::AnimationComponent*>(parent);
  ANIMATIONCOMPONENT_HANDLE handle = component.get();
  animations[anim].components.push_back(std::move(component));
  return handle;
}

// Called on every step of a moving part: the state is stored before the trace is looked at, so the
// untraced path needs no stack frame.
bool VESSEL::SetAnimation(UINT anim, double state) const {
  std::vector<sim::Animation>& animations = V(hVessel).animations;
  bool known = anim < animations.size();
  if (known) animations[anim].state = state;
  sim::CallTrace& trace = Trace(hVessel);
  if (trace.enabled()) RecordHot(trace, "SetAnimation", anim, state);
  return known;
}

void VESSEL::ParseScenarioLineEx(char* line, void* status) const {
  Trace(hVessel).Record("ParseScenarioLineEx", static_cast<const char*>(line));
  if (!line) return;
  sim::HostItem item;
  std::string error;
  sim::HostItemKind kind = sim::ParseHostItem(line, &item, &error);
  Vessel* target = status ? static_cast<Vessel*>(status) : &V(hVessel);
  if (kind == sim::HostItemKind::kMalformed) {
    target->simulation().Warn(target->name() + ": " + error + ", line ignored");
  } else if (kind == sim::HostItemKind::kNone) {
    target->simulation().NoteUnreadItem(line);
  } else {
    sim::ApplyHostItem(item, target);
  }
}

bool VESSEL::RecordEvent(const char* event_type, const char* event) const {
  Trace(hVessel).Record("RecordEvent", event_type, event);
  Vessel& vessel = V(hVessel);
  return vessel.simulation().RecordEvent(vessel, event_type ? event_type : "", event ? event : "");
}

bool VESSEL::Playback() const {
  Trace(hVessel).Record("Playback");
  return V(hVessel).simulation().playback();
}
