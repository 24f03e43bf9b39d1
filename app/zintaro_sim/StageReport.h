#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "app/zintaro_sim/StageProbe.h"

namespace zintaro::sim {

// What every stage must give a good player.
struct StageBounds {
    double slotRate = 0.60;     // perfect throws released at a random moment, from every slot
    double bestQuarter = 0.95;  // perfect throws released in the best quarter of the cycle
    double medianSeconds = 60;  // the designer's budget for the median match
};

// The bounds a stage misses, as short words ("slot", "quarter", "length"); empty when none.
std::string StageFlags(const StageMeasure& m, const StageBounds& bounds);

void WriteStageTable(std::ostream& out, const std::vector<StageMeasure>& stages, const StageBounds& bounds);
void WriteStageCsv(std::ostream& out, const std::vector<StageMeasure>& stages, const StageBounds& bounds);
// A row of small charts per world: each stage's perfect-throw rate by slot,
// the bound, the best quarter and the median match length.
void WriteStageSvg(std::ostream& out, const std::vector<StageMeasure>& stages, const StageBounds& bounds,
                   const std::string& title);

}  // namespace zintaro::sim
