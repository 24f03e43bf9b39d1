/*
 * Turns a list of stage measures into a text table, CSV rows or an SVG page of small charts. The
 * three writers take the same list and bounds and ask each measure for its rates as they print.
 * StageFlags decides for all of them which bounds a stage misses, so the outputs agree on it.
 * Nothing is sorted or kept between calls: the table and the CSV follow the order given, and the
 * SVG groups neighbouring stages into rows.
 */
#include "app/zintaro_sim/StageReport.h"

#include <fmt/format.h>

#include <algorithm>

namespace zintaro::sim {

namespace {

// Whole percentages without a sign, in slot order: rates 0.75 and 1 give "75 100" with a space as
// separator. The CSV passes a semicolon so that the list stays within one field.
std::string SlotRates(const StageMeasure& m, const char* separator) {
    std::string out;
    for (size_t i = 0; i < m.slots.size(); ++i)
        out += fmt::format("{}{:.0f}", i ? separator : "", 100.0 * m.slots[i].Rate());
    return out;
}

std::string ObstacleText(const StageMeasure& m) {
    return m.obstacle.empty() ? std::string("-") : m.obstacle + "/" + m.obstacleAnimation;
}

std::string LevelText(const StageMeasure& m) { return m.ref.bonus ? std::string("bonus") : std::to_string(m.ref.level); }

// Rows of one world as the player meets it: a world's stages, or its endless round.
std::vector<std::vector<const StageMeasure*>> WorldRows(const std::vector<StageMeasure>& stages) {
    // Only neighbours are compared, so the input has to be in ladder order; a world that comes
    // back after another one starts a new row. With a single world in the list, repeated endless
    // rounds join into one row. The rows hold pointers into stages, which must stay alive and
    // unchanged while they are used.
    std::vector<std::vector<const StageMeasure*>> rows;
    for (const StageMeasure& m : stages) {
        if (rows.empty() || rows.back().front()->ref.world != m.ref.world ||
            rows.back().front()->ref.endless != m.ref.endless)
            rows.emplace_back();
        rows.back().push_back(&m);
    }
    return rows;
}

}  // namespace

// The comparisons are strict, so a value exactly on its bound passes. A measure without slots has
// rate 0 and misses any positive slot and quarter bound, while one without matches has median 0
// and is not marked for length. A single unfinished match is enough for the last flag.
std::string StageFlags(const StageMeasure& m, const StageBounds& bounds) {
    std::string flags;
    auto add = [&](const char* word) { flags += flags.empty() ? word : std::string(",") + word; };
    if (m.LowestSlotRate() < bounds.slotRate) add("slot");
    if (m.BestQuarter().Rate() < bounds.bestQuarter) add("quarter");
    if (m.MatchPercentile(0.5) > bounds.medianSeconds) add("length");
    if (m.unfinished > 0) add("unfinished");
    return flags;
}

void WriteStageTable(std::ostream& out, const std::vector<StageMeasure>& stages, const StageBounds& bounds) {
    // The header widths have to match the row widths below, where signs count too: the 11 of a
    // quarter column is 4 digits, the percent sign, the @ and 5 for the phase.
    out << fmt::format("{:>5} {:<26} {:<16} {:<16} {:>7} {:<20} {:>11} {:>11} {:>6} {:>6} {:>5} {:>5}  {}\n", "level",
                       "stage", "board", "obstacle", "perfect", "by slot (%)", "best 1/4", "worst 1/4", "median", "p90",
                       "win", "bots", "flags");
    for (const StageMeasure& m : stages) {
        const auto best = m.BestQuarter();
        const auto worst = m.WorstQuarter();
        out << fmt::format("{:>5} {:<26} {:<16} {:<16} {:>6.0f}% {:<20} {:>4.0f}%@{:<5.3f} {:>4.0f}%@{:<5.3f} {:>5.0f}s {:>5.0f}s "
                           "{:>4.0f}% {:>4.0f}%  {}\n",
                           LevelText(m), m.ref.Label(), m.boardAnimation, ObstacleText(m), 100.0 * m.PerfectRate(),
                           SlotRates(m, " "), 100.0 * best.Rate(), best.phase, 100.0 * worst.Rate(), worst.phase,
                           m.MatchPercentile(0.5), m.MatchPercentile(0.9), 100.0 * m.WinRate(),
                           100.0 * m.BotScoringRate(), StageFlags(m, bounds));
    }
    out << fmt::format("Bounds: every slot >= {:.0f}% at a random release, the best quarter of the cycle >= {:.0f}% "
                       "from every slot, median match <= {:.0f} s; * a generated stage; the phase after @ is the "
                       "quarter's start as a fraction of the cycle\n",
                       100.0 * bounds.slotRate, 100.0 * bounds.bestQuarter, bounds.medianSeconds);
}

void WriteStageCsv(std::ostream& out, const std::vector<StageMeasure>& stages, const StageBounds& bounds) {
    // The names must stay in the order of the arguments below. Unlike the table, rates are
    // fractions from 0 to 1, apart from the whole percentages in slot_rates, and a bonus stage
    // shows its level as 0.
    out << "level,world,stage,endless,generated,bonus,board,obstacle,obstacle_animation,cycle_seconds,cycle_of,"
           "throws,perfect_rate,slot_rates,lowest_slot_rate,best_quarter_phase,best_quarter_rate,worst_quarter_phase,"
           "worst_quarter_rate,matches,median_match_seconds,p90_match_seconds,win_rate,bot_scoring_rate,unfinished,flags\n";
    for (const StageMeasure& m : stages) {
        const auto best = m.BestQuarter();
        const auto worst = m.WorstQuarter();
        out << fmt::format("{},{},{},{},{},{},{},{},{},{:.2f},{},{},{:.4f},{},{:.4f},{:.3f},{:.4f},{:.3f},{:.4f},{},{:.2f},"
                           "{:.2f},{:.4f},{:.4f},{},{}\n",
                           m.ref.level, m.ref.worldName, m.ref.stage + 1, m.ref.endless, m.ref.generated, m.ref.bonus,
                           m.boardAnimation, m.obstacle, m.obstacleAnimation, m.cycleSeconds,
                           m.boardCycle ? "board" : "obstacle", m.Throws(), m.PerfectRate(), SlotRates(m, ";"),
                           m.LowestSlotRate(), best.phase, best.Rate(), worst.phase, worst.Rate(), m.matches,
                           m.MatchPercentile(0.5), m.MatchPercentile(0.9), m.WinRate(), m.BotScoringRate(),
                           m.unfinished, StageFlags(m, bounds));
    }
}

void WriteStageSvg(std::ostream& out, const std::vector<StageMeasure>& stages, const StageBounds& bounds,
                   const std::string& title) {
    const auto rows = WorldRows(stages);
    // Starts at 1 so that an empty list still gives a page one cell wide.
    size_t columns = 1;
    for (const auto& row : rows) columns = std::max(columns, row.size());
    const double cellW = 150, cellH = 110, left = 130, top = 56, gap = 14;
    const double chartH = 60;
    // The longest row sets the width: 5 stages give 130 + 5 * 164 + 10 = 960, and 2 rows give a
    // height of 56 + 2 * 124 + 30 = 334.
    const double width = left + columns * (cellW + gap) + 10, height = top + rows.size() * (cellH + gap) + 30;
    out << fmt::format(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="{}" height="{}" viewBox="0 0 {} {}" font-family="sans-serif" font-size="10">)svg",
                       width, height, width, height)
        << "\n";
    out << fmt::format(R"svg(<rect width="{}" height="{}" fill="white"/>)svg", width, height) << "\n";
    out << fmt::format(R"svg(<text x="{}" y="22" text-anchor="middle" font-size="14">{}</text>)svg", width / 2, title) << "\n";
    out << fmt::format(R"svg(<text x="{}" y="40" text-anchor="middle" fill="#555">bars: perfect throws by slot at a random release; dashed: {:.0f}%; green tick: best quarter of the cycle (lowest slot); red frame: a bound missed</text>)svg",
                       width / 2, 100.0 * bounds.slotRate)
        << "\n";
    for (size_t r = 0; r < rows.size(); ++r) {
        const double y0 = top + r * (cellH + gap);
        const StageRef& first = rows[r].front()->ref;
        out << fmt::format(R"svg(<text x="8" y="{:.1f}" font-size="12">{}{}</text>)svg", y0 + cellH / 2, first.worldName,
                           first.endless ? " (endless)" : "")
            << "\n";
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const StageMeasure& m = *rows[r][c];
            const double x0 = left + c * (cellW + gap);
            // Any flag turns the frame red, including an unfinished match, which no mark inside
            // the cell shows.
            const bool bad = !StageFlags(m, bounds).empty();
            out << fmt::format(R"svg(<rect x="{:.1f}" y="{:.1f}" width="{}" height="{}" fill="#fafafa" stroke="{}" stroke-width="{}"/>)svg",
                               x0, y0, cellW, cellH, bad ? "#d62728" : "#bbb", bad ? 2 : 1)
                << "\n";
            out << fmt::format(R"svg(<text x="{:.1f}" y="{:.1f}">{} · {}</text>)svg", x0 + 4, y0 + 12, LevelText(m),
                               m.ref.Label())
                << "\n";
            out << fmt::format(R"svg(<text x="{:.1f}" y="{:.1f}" fill="#555">{}</text>)svg", x0 + 4, y0 + 24, ObstacleText(m))
                << "\n";
            // The chart takes the 60 units from 30 to 90 of the 110 high cell, leaving room for
            // two text lines above and one below.
            const double chartTop = y0 + 30, chartBottom = chartTop + chartH;
            // At least 1, so a stage without slots does not divide by zero. Five slots share 134
            // units, 26.8 each, and a bar is drawn 2 narrower to leave a gap.
            const size_t n = std::max<size_t>(1, m.slots.size());
            const double barW = (cellW - 16) / n;
            for (size_t s = 0; s < m.slots.size(); ++s) {
                // SVG y grows downwards, so a bar starts at chartBottom - h and reaches down to
                // the base line. A rate of 0.75 gives a height of 45.
                const double h = chartH * m.slots[s].Rate();
                const bool low = m.slots[s].Rate() < bounds.slotRate;
                out << fmt::format(R"svg(<rect x="{:.1f}" y="{:.1f}" width="{:.1f}" height="{:.1f}" fill="{}"/>)svg",
                                   x0 + 8 + s * barW + 1, chartBottom - h, barW - 2, h, low ? "#d62728" : "#1f77b4")
                    << "\n";
            }
            // Uses the same scale as the bars, so a red bar ends below this line; the default
            // bound of 0.60 lies 36 units above the base.
            const double bound = chartBottom - chartH * bounds.slotRate;
            out << fmt::format(R"svg(<line x1="{:.1f}" y1="{:.1f}" x2="{:.1f}" y2="{:.1f}" stroke="#333" stroke-dasharray="3,2"/>)svg",
                               x0 + 6, bound, x0 + cellW - 6, bound)
                << "\n";
            const double bestY = chartBottom - chartH * m.BestQuarter().Rate();
            out << fmt::format(R"svg(<line x1="{:.1f}" y1="{:.1f}" x2="{:.1f}" y2="{:.1f}" stroke="#2ca02c" stroke-width="2"/>)svg",
                               x0 + cellW - 10, bestY, x0 + cellW - 2, bestY)
                << "\n";
            // The text turns red by the same test that sets the "length" flag, so the two have to
            // change together.
            out << fmt::format(R"svg(<text x="{:.1f}" y="{:.1f}" fill="{}">median {:.0f} s · p90 {:.0f} s · win {:.0f}%</text>)svg",
                               x0 + 4, y0 + cellH - 6, m.MatchPercentile(0.5) > bounds.medianSeconds ? "#d62728" : "#333",
                               m.MatchPercentile(0.5), m.MatchPercentile(0.9), 100.0 * m.WinRate())
                << "\n";
        }
    }
    out << "</svg>\n";
}

}  // namespace zintaro::sim
