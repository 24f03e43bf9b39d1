/*
 * Writes the simulation's per-level results in three forms: an aligned text table, a CSV and an
 * SVG line chart. Each writer takes the same result list and streams straight to the output,
 * keeping nothing between calls. The chart first groups the rows by table and finds the highest
 * level, since its horizontal scale depends on that, then draws the grid and axes and lays the
 * curves and legend over them.
 */
#include "app/zintaro_sim/SimReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace zintaro::sim {

void WriteTable(std::ostream& out, const std::vector<LevelResult>& results) {
    out << fmt::format("{:>5} {:>5} {:>8} {:>9} {:>11} {:>11} {:>8}\n", "table", "level", "matches", "win rate",
                       "bots score", "match (s)", "throws");
    // Rates are fractions, so they are multiplied by 100 for display; a win rate of 0.625 prints
    // as 62.5%.
    for (const LevelResult& r : results)
        out << fmt::format("{:>5} {:>5} {:>8} {:>8.1f}% {:>10.1f}% {:>11.1f} {:>8.1f}\n", r.table, r.level, r.matches,
                           100.0 * r.WinRate(), 100.0 * r.BotScoringRate(), r.MeanMatchSeconds(), r.MeanRounds());
}

void WriteCsv(std::ostream& out, const std::vector<LevelResult>& results) {
    // The header's column order has to match the arguments of the row format below. Unlike the
    // text table, the rates stay fractions here.
    out << "table,level,matches,human_wins,win_rate,bot_throws,bot_scores,bot_scoring_rate,mean_match_seconds,"
           "mean_human_throws\n";
    for (const LevelResult& r : results)
        out << fmt::format("{},{},{},{},{:.4f},{},{},{:.4f},{:.3f},{:.3f}\n", r.table, r.level, r.matches, r.humanWins,
                           r.WinRate(), r.botThrows, r.botScores, r.BotScoringRate(), r.MeanMatchSeconds(), r.MeanRounds());
}

void WriteSvgPlot(std::ostream& out, const std::vector<LevelResult>& results, const std::string& title) {
    const double width = 640, height = 400, left = 64, right = 24, top = 48, bottom = 56;
    const double plotW = width - left - right, plotH = height - top - bottom;
    // Starting at 1 keeps the horizontal scale from dividing by zero when the results are empty or
    // all at level 0.
    int maxLevel = 1;
    // Ordered by table number, which fixes the order of colours and legend lines. The pointers
    // refer into results, which must stay unchanged while the chart is written.
    std::map<int, std::vector<const LevelResult*>> tables;
    for (const LevelResult& r : results) {
        maxLevel = std::max(maxLevel, r.level);
        tables[r.table].push_back(&r);
    }
    // The plot is 552 wide, so level 3 of 6 falls at 64 + 276 = 340.
    auto x = [&](double level) { return left + plotW * level / maxLevel; };
    // SVG's y grows downwards, hence 1 - rate: with a plot height of 296, a rate of 0.75 falls at
    // 48 + 74 = 122.
    auto y = [&](double rate) { return top + plotH * (1.0 - rate); };
    const char* colors[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd"};

    out << fmt::format(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="{}" height="{}" viewBox="0 0 {} {}" font-family="sans-serif" font-size="12">)svg",
                       width, height, width, height)
        << "\n";
    out << fmt::format(R"svg(<rect width="{}" height="{}" fill="white"/>)svg", width, height) << "\n";
    out << fmt::format(R"svg(<text x="{}" y="24" text-anchor="middle" font-size="15">{}</text>)svg", width / 2, title) << "\n";
    // A grid line and its label at every 20%, from 0 to 100; the extra 4 on the label's y centres
    // the text roughly on the line.
    for (int p = 0; p <= 100; p += 20) {
        const double yy = y(p / 100.0);
        out << fmt::format(R"svg(<line x1="{}" y1="{:.1f}" x2="{}" y2="{:.1f}" stroke="#ddd"/>)svg", left, yy, width - right, yy)
            << "\n";
        out << fmt::format(R"svg(<text x="{}" y="{:.1f}" text-anchor="end">{}%</text>)svg", left - 6, yy + 4, p) << "\n";
    }
    for (int level = 0; level <= maxLevel; ++level)
        out << fmt::format(R"svg(<text x="{:.1f}" y="{}" text-anchor="middle">{}</text>)svg", x(level), height - bottom + 18,
                           level)
            << "\n";
    // The numbered placeholders reuse an argument: x is the same at both ends of this axis, y at
    // both ends of the next.
    out << fmt::format(R"svg(<line x1="{0}" y1="{1}" x2="{0}" y2="{2}" stroke="black"/>)svg", left, top, height - bottom) << "\n";
    out << fmt::format(R"svg(<line x1="{0}" y1="{1}" x2="{2}" y2="{1}" stroke="black"/>)svg", left, height - bottom, width - right)
        << "\n";
    out << fmt::format(R"svg(<text x="{}" y="{}" text-anchor="middle">difficulty level</text>)svg", left + plotW / 2,
                       height - 14)
        << "\n";
    out << fmt::format(R"svg(<text transform="translate(18 {}) rotate(-90)" text-anchor="middle">player's win rate</text>)svg",
                       top + plotH / 2)
        << "\n";
    int n = 0;
    for (const auto& [table, rows] : tables) {
        // Colours repeat after four tables: the fifth is drawn in the first one's.
        const char* color = colors[n % 4];
        std::string points;
        // Points are joined in the order of results, not sorted by level, so the caller's order
        // shapes the line.
        for (const LevelResult* r : rows) points += fmt::format("{:.1f},{:.1f} ", x(r->level), y(r->WinRate()));
        out << fmt::format(R"svg(<polyline fill="none" stroke="{}" stroke-width="2.5" points="{}"/>)svg", color, points) << "\n";
        // Dots mark the measured levels, and keep a table with a single result visible, where the
        // line has no length.
        for (const LevelResult* r : rows)
            out << fmt::format(R"svg(<circle cx="{:.1f}" cy="{:.1f}" r="4" fill="{}"/>)svg", x(r->level), y(r->WinRate()), color)
                << "\n";
        // Legend lines sit 18 apart, at y 64, 82, 100 and so on, inside the plot's upper right.
        const double ly = top + 16 + 18 * n;
        out << fmt::format(R"svg(<line x1="{}" y1="{:.1f}" x2="{}" y2="{:.1f}" stroke="{}" stroke-width="2.5"/>)svg",
                           width - right - 150, ly, width - right - 126, ly, color)
            << "\n";
        out << fmt::format(R"svg(<text x="{}" y="{:.1f}">Difficulty{}</text>)svg", width - right - 120, ly + 4, table) << "\n";
        ++n;
    }
    out << "</svg>\n";
}

}  // namespace zintaro::sim
