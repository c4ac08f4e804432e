// A live flight is flown in segments: a reset (or anything else that flies the scenario again) ends the
// current one as a run's end does, a module reload within the flight, and what it wrote (the trace, the recording, the
// pipe frames) is kept under numbered names before the next segment writes its own under the names given.
#pragma once

#include <string>
#include <vector>

#include "sim/flight/run_options.h"

namespace sim {

// The name segment n's file or folder is kept under: the number before the extension, three digits so
// that the names sort (trace.csv -> trace.001.csv, rec/ -> rec.001, pipe -> pipe.001). The segment
// being flown keeps the plain name, which sorts after its numbered ones.
std::string SegmentName(const std::string& path, long segment);

// Moves what the ended segment n wrote under options to its numbered names, replacing what an earlier
// program left there; *kept lists the new names. A trace that is not a plain file (a FIFO, a device)
// stays where it is. False with a message when a move fails (the file then stays under its own name).
// Without pipe_frames the pipe's frames stay where they are (a segment ended within a flight: they go on
// being written there).
bool KeepSegment(const RunOptions& options, long segment, std::vector<std::string>* kept, std::string* error,
                 bool pipe_frames = true);

}  // namespace sim
