// The options a flight takes, as the command line gives them: low in the program so that the flight,
// its judges, its report and the live page read them without the command line.
#pragma once

#include <string>

namespace sim {

// What only `live` takes.
struct LiveOptions {
  bool on = false;  // the command is `live`
  int port = 8470;
  bool port_given = false;
  double warp = 1;  // times real time; 0 for as fast as it goes
  std::string listen = "127.0.0.1";
  std::string out_dir = "live-out";  // where the page's saves and recordings go
  bool reload = false;               // reload a vessel module whose file changes
};

struct RunOptions {
  std::string scenario;
  std::string script;
  double until = 10.0;    // s of simulation time
  double dt = 0.02;       // s a step
  bool dt_given = false;  // a replay takes the recorded step length unless --dt is given
  std::string save;
  std::string trace;
  std::string record_dir;
  std::string playback_dir;
  std::string png_dir;
  std::string report_dir;       // DIR/report.html, with its trace and pictures beside it
  std::string pipe_frames_dir;  // side views while a pipe moves
  std::string summary_json;     // the summary as JSON
  std::string junit;            // the expectations as JUnit XML
  std::string modules_dir;      // default: Modules/ beside the program
  std::string data_dir;         // default: the program's own folder (Meshes/, Textures/ beside Modules/)
  bool quiet = false;
  double fps = 60;         // cockpit frames a wall-clock second
  bool no_frames = false;  // the cockpit painted only for clicks and pictures
  bool partial = false;    // replay an interrupted recording up to where it stopped
  int flight_model = 1;    // the simulator's setting each vessel is made with: 0 simple, 1 realistic
  // Not a command-line option: where the session loads module files from copies (live does, so that a
  // build can replace them and a reload take the new one); empty for the files themselves.
  std::string module_copies_dir;
  // Not a command-line option: false for a second flight of the same inputs (the live timeline's), which
  // must not write over the scenarios the script saves (each still saved, and thrown away).
  bool script_saves = true;
  LiveOptions live;
};

}  // namespace sim
