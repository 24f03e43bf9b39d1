/*
 * Condenses the logs of a group of careers into rows per level and per world visit plus totals
 * over time, checks these against a budget, and writes the result as text, CSV or an SVG chart.
 * Build does the aggregation and then calls CheckBudget on the finished report, so the writers
 * only read. Win rates carry Wilson intervals and medians carry rank intervals. The budget check
 * uses them to tell a figure that misses its bound from one that misses it beyond sampling noise.
 * Careers that never reached an event stay in the medians as infinity rather than being dropped.
 */
#include "app/zintaro_sim/CareerReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "game/common/GameConfig.h"

namespace zintaro::sim {

using Korvane::Zintaro::GameConfig;

namespace {

// The two-sided 95% point of the normal distribution, shared by both interval functions.
constexpr double Z95 = 1.959964;
// Sorts after every real minute, so a median over careers stays meaningful when some of them never
// got there.
constexpr double NEVER = std::numeric_limits<double>::infinity();

std::string Percent(double share) { return fmt::format("{:.0f}%", 100.0 * share); }
std::string Band(const Interval& i) { return fmt::format("{:.0f}-{:.0f}%", 100.0 * i.low, 100.0 * i.high); }

// Keeps one value per career. Leaving out the empty ones would make a rare event look early.
std::vector<double> Known(const std::vector<std::optional<double>>& firsts) {
    std::vector<double> out;
    for (const auto& f : firsts) out.push_back(f.value_or(NEVER));
    return out;
}

std::string Minute(double m) { return std::isinf(m) ? std::string("never") : fmt::format("{:.1f}", m); }

// The median first minute over the careers, with "n/N" when some careers never met it.
std::string FirstText(const std::vector<std::optional<double>>& firsts) {
    // For first minutes 3, 5 and none the median is the second value, giving "5.0 (2/3 met)"; with
    // only one of the three met it reads "never (1/3 met)".
    if (firsts.empty()) return "-";
    const auto met = std::count_if(firsts.begin(), firsts.end(), [](const auto& f) { return f.has_value(); });
    std::string text = Minute(Percentile(Known(firsts), 0.5));
    if (met < static_cast<long>(firsts.size())) text += fmt::format(" ({}/{} met)", met, firsts.size());
    return text;
}

// No entries gives an empty optional, which Known later turns into infinity.
std::optional<double> FirstOf(const std::vector<double>& minutes) {
    if (minutes.empty()) return std::nullopt;
    return *std::min_element(minutes.begin(), minutes.end());
}

}  // namespace

// The Wilson score interval for k wins in n matches. Unlike the plain normal interval it stays
// useful for few matches and for rates near 0 or 1: 8 of 10 gives about 49% to 94%, and 10 of 10
// gives about 72% to 100% instead of a width of zero.
Interval WilsonInterval(int k, int n) {
    // Without matches nothing is known, so the whole range is returned and no bound between 0 and
    // 1 can be clearly missed.
    if (n <= 0) return {0.0, 1.0};
    const double p = static_cast<double>(k) / n, z2 = Z95 * Z95, nn = static_cast<double>(n);
    const double centre = (p + z2 / (2 * nn)) / (1 + z2 / nn);
    const double half = Z95 * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn)) / (1 + z2 / nn);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Nearest-rank percentile: it returns one of the values and does not interpolate, which also keeps
// infinities out of any arithmetic. Of four values the median is the second, the lower of the
// middle two. The vector is taken by value because it gets sorted.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
    // The clamp keeps p = 0 at the first value and guards against a rank past the end; the ranks
    // count from 1, the indices from 0.
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

// Gives two of the sorted values as bounds for the median, without assuming how the values are
// distributed. For 25 values half is 4.9, so the bounds are the 7th and the 19th value.
Interval MedianInterval(std::vector<double> values) {
    if (values.empty()) return {0.0, 0.0};
    std::sort(values.begin(), values.end());
    // The ranks n/2 -+ z*sqrt(n)/2 (the normal approximation of the binomial), 1-based.
    const double n = static_cast<double>(values.size());
    const double half = Z95 * std::sqrt(n) / 2.0;
    // Both ranks are rounded outwards and then clamped. With a single value they come out as -1
    // and 3, and both end up at rank 1.
    const auto low = static_cast<long>(std::floor(n / 2.0 - half));
    const auto high = static_cast<long>(std::ceil(n / 2.0 + half + 1.0));
    const long last = static_cast<long>(values.size());
    return {values[static_cast<size_t>(std::clamp(low, 1L, last) - 1)],
            values[static_cast<size_t>(std::clamp(high, 1L, last) - 1)]};
}

std::string CohortLabel(const std::string& cohort) { return cohort.empty() ? std::string("no cohort") : cohort; }

// Merges the careers into one report. The budget may be null: the report then has no budget lines,
// and interstitials are still counted against a streak of two losses. The group is taken by value
// and moved into the report at the end.
CareerReport CareerReport::Build(CareerGroup group, const app::CareerBudget* budget) {
    CareerReport r;
    // Ordered maps, so the rows come out by ascending level and visit. CheckBudget relies on that
    // order when it picks the first worlds.
    std::map<int, LevelRow> levels;
    std::map<int, WorldRow> worlds;
    const int streakLine = budget ? budget->noInterstitialAfterLossesInARow : 2;
    TimeSummary& t = r.time;
    // Each price's list gets one entry per career, in the order of the careers; CheckBudget
    // indexes it by career.
    t.prices = {{"common ball", GameConfig::UNLOCK_COMMON_BALL_PRICE, {}},
                {"common skin", GameConfig::UNLOCK_COMMON_SKIN_PRICE, {}},
                {"unique ball", GameConfig::UNLOCK_UNIQUE_BALL_PRICE, {}},
                {"unique skin", GameConfig::UNLOCK_UNIQUE_SKIN_PRICE, {}}};
    for (const CareerLog& c : group.careers) {
        r.stuck += !c.stuck.empty();
        // Declared inside the career loop, so that a streak can't run on from one career into the
        // next.
        std::map<int, int> streak;  // losses in a row at each level in this career
        std::set<int> played;
        bool lastWasBonus = false;
        int lastVisit = -1;
        for (const CareerMatch& m : c.matches) {
            // Careers are merged by visit number, not by world name, and the first match seen for
            // a visit sets the row's name and bonus flag.
            WorldRow& w = worlds[m.worldVisit];
            // Bonus matches add to seconds but not to matches, so both are looked at to tell a new
            // row.
            if (w.matches == 0 && w.seconds.empty()) {
                w.worldVisit = m.worldVisit;
                w.worldName = m.worldName + (m.endless ? "*" : "");
                w.bonus = m.bonus;
                w.firstLevel = m.level;
            }
            w.seconds.push_back(m.seconds);
            // A bonus match counts only towards its world's match lengths; it has no level row,
            // win or streak.
            if (m.bonus) {
                lastWasBonus = true;
                lastVisit = m.worldVisit;
                continue;
            }
            // Zero stands for no level yet; without that case the minimum would stay at 0.
            w.firstLevel = w.firstLevel == 0 ? m.level : std::min(w.firstLevel, m.level);
            w.lastLevel = std::max(w.lastLevel, m.level);
            ++w.matches;
            w.wins += m.won;
            LevelRow& l = levels[m.level];
            l.level = m.level;
            l.worldVisit = m.worldVisit;
            l.worldName = w.worldName;
            // Marks the level of the first normal match after a bonus world. If visit 3 is a bonus
            // and level 31 opens visit 4, level 31 is marked. The mark stays for the whole row, so
            // retries and other careers' matches of that level count as well.
            if (lastWasBonus && m.worldVisit != lastVisit) l.afterBonus = true;
            lastWasBonus = false;
            lastVisit = m.worldVisit;
            // The insert succeeds only the first time, so a career that retries a level is counted
            // once.
            if (played.insert(m.level).second) ++l.careers;
            ++l.matches;
            l.wins += m.won;
            l.seconds.push_back(m.seconds);
            // Loss, loss, win, loss gives 1, 2, 0, 1, so the longest streak is 2. This one is kept
            // per level, unlike the career-wide count logged with the interstitials.
            int& s = streak[m.level];
            s = m.won ? 0 : s + 1;
            l.longestLossStreak = std::max(l.longestLossStreak, s);
        }
        t.hours += c.minutes / 60.0;
        // Totals are the last menu sample minus the first, so they are net changes: gems spent in
        // between lower the gem figure, and a career with a single sample adds nothing.
        if (!c.samples.empty()) {
            const CareerLog::Sample& first = c.samples.front();
            const CareerLog::Sample& last = c.samples.back();
            t.gems += last.gems - first.gems;
            t.trophies += last.trophies - first.trophies;
            t.itemsUnlocked += (last.skins + last.balls) - (first.skins + first.balls);
        }
        t.promotions += static_cast<double>(c.promotions.size());
        t.rewardPopups += static_cast<double>(c.rewardPopups.size());
        t.interstitials += static_cast<double>(c.interstitials.size());
        t.videoOffers += static_cast<double>(c.videoOffers.size());
        t.videosWatched += static_cast<double>(c.videosWatched.size());
        std::vector<double> adverts;
        for (const auto& a : c.interstitials) {
            adverts.push_back(a.minute);
            // A streak line of 0 switches the count off; otherwise each advert after at least that
            // many losses adds one.
            t.afterLossStreak += streakLine > 0 && a.lossesInARow >= streakLine;
        }
        t.firstInterstitial.push_back(FirstOf(adverts));
        t.firstVideoOffer.push_back(FirstOf(c.videoOffers));
        t.firstRewardPopup.push_back(FirstOf(c.rewardPopups));
        t.firstPromotion.push_back(FirstOf(c.promotions));
        // Negative means none seen so far. The front is the earliest because the log appends
        // adverts as play goes on.
        if (!adverts.empty())
            t.earliestInterstitial = t.earliestInterstitial < 0 ? adverts.front() : std::min(t.earliestInterstitial, adverts.front());
        // Gaps are taken within one career only. Adverts at minutes 5, 9 and 12 give gaps of 4 and
        // 3, so 3 is kept; fewer than two adverts leave the value alone.
        for (size_t i = 1; i < adverts.size(); ++i) {
            const double gap = adverts[i] - adverts[i - 1];
            t.shortestGap = t.shortestGap < 0 ? gap : std::min(t.shortestGap, gap);
        }
        for (auto& price : t.prices) {
            std::optional<double> first;
            // The first menu sample whose balance covers the price. Nothing is pushed as a minute
            // if none does, and the empty optional keeps this career's place in the list.
            for (const auto& s : c.samples)
                if (s.gems >= price.gems) {
                    first = s.minute;
                    break;
                }
            price.first.push_back(first);
        }
    }
    for (auto& [level, row] : levels) r.levels.push_back(std::move(row));
    for (auto& [visit, row] : worlds) r.worlds.push_back(std::move(row));
    // The loop above reads group.careers, so the move has to wait until here, and CheckBudget has
    // to come after it because it reads the group from the report.
    r.group = std::move(group);
    if (budget) r.lines = CheckBudget(r, *budget);
    return r;
}

// Each line has two flags. missed means the measured figure breaks the bound; clear means that its
// whole 95% interval does. Against a minimum of 60%, 5 wins of 10 are missed but not clear, as the
// interval reaches 76%, while 50 of 100 are clear, with an interval ending just under 60%.
std::vector<BudgetLine> CheckBudget(const CareerReport& r, const app::CareerBudget& budget) {
    std::vector<BudgetLine> lines;
    const app::CareerBudget::Player* player = budget.Find(r.group.player);
    // A player the budget doesn't know gets no lines at all, not failed ones.
    if (!player) return lines;
    // The normal worlds the lines cover, by their visit.
    std::set<int> covered;
    // Takes the first normal worlds up to the player's number, or all of them when it is 0. With a
    // limit of 2 and visits normal, bonus, normal, normal, visits 0 and 2 are covered: bonus
    // worlds don't use up the limit.
    for (const WorldRow& w : r.worlds)
        if (!w.bonus && (player->worlds == 0 || static_cast<int>(covered.size()) < player->worlds))
            covered.insert(w.worldVisit);
    auto inScope = [&](int visit) { return covered.count(visit) > 0; };

    // A negative bound switches the line off. The same holds for the world and after-bonus lines.
    if (player->levelWinMin >= 0.0f) {
        const double bound = player->levelWinMin / 100.0;
        BudgetLine line{fmt::format("every level won {:.0f}% or more", player->levelWinMin), "", false, false};
        const LevelRow* lowest = nullptr;
        for (const LevelRow& l : r.levels) {
            if (!inScope(l.worldVisit) || l.matches == 0) continue;
            if (!lowest || l.WinRate() < lowest->WinRate()) lowest = &l;
            // The flags gather over all covered levels, while the figure names only the lowest.
            // The level that sets clear may be another one, with more matches and so a narrower
            // interval.
            line.missed = line.missed || l.WinRate() < bound;
            line.clear = line.clear || l.WinInterval().high < bound;
        }
        if (lowest)
            line.figure = fmt::format("lowest: level {} {} ({})", lowest->level, Percent(lowest->WinRate()),
                                      Band(lowest->WinInterval()));
        lines.push_back(line);
    }
    if (player->worldWinMin >= 0.0f) {
        const double lo = player->worldWinMin / 100.0, hi = player->worldWinMax / 100.0;
        BudgetLine line{fmt::format("every world won {:.0f} to {:.0f}%", player->worldWinMin, player->worldWinMax), "",
                        false, false};
        const WorldRow *low = nullptr, *high = nullptr;
        for (const WorldRow& w : r.worlds) {
            if (!inScope(w.worldVisit) || w.matches == 0) continue;
            if (!low || w.WinRate() < low->WinRate()) low = &w;
            if (!high || w.WinRate() > high->WinRate()) high = &w;
            // A world can miss on either side, being too hard or too easy, so clear needs the
            // interval wholly below the lower bound or wholly above the upper one.
            line.missed = line.missed || w.WinRate() < lo || w.WinRate() > hi;
            line.clear = line.clear || w.WinInterval().high < lo || w.WinInterval().low > hi;
        }
        if (low && high)
            line.figure = fmt::format("{} {} ({}) to {} {} ({})", low->worldName, Percent(low->WinRate()),
                                      Band(low->WinInterval()), high->worldName, Percent(high->WinRate()),
                                      Band(high->WinInterval()));
        lines.push_back(line);
    }
    // Compares each marked level with the mean of its own world, which includes that level's
    // matches. At 40% in a world won 60% of the time with 10 points allowed, the gap is -20 and
    // the line is missed; it is clear only if the level's interval ends below 50%.
    if (player->afterBonusWithin >= 0.0f) {
        const double within = player->afterBonusWithin / 100.0;
        BudgetLine line{fmt::format("the first level after a bonus within {:.0f} points of its world", player->afterBonusWithin),
                        "", false, false};
        // Starts below any possible gap, so that even a gap of 0 produces a figure, and a value
        // still negative after the loop means no level was compared.
        double worst = -1.0;
        for (const LevelRow& l : r.levels) {
            if (!l.afterBonus || !inScope(l.worldVisit)) continue;
            auto w = std::find_if(r.worlds.begin(), r.worlds.end(), [&](const WorldRow& x) { return x.worldVisit == l.worldVisit; });
            if (w == r.worlds.end()) continue;
            const double mean = w->WinRate(), gap = l.WinRate() - mean;
            const Interval i = l.WinInterval();
            line.missed = line.missed || std::abs(gap) > within;
            line.clear = line.clear || i.high < mean - within || i.low > mean + within;
            if (std::abs(gap) > worst) {
                worst = std::abs(gap);
                line.figure = fmt::format("widest: level {} {} ({}) in {} {}", l.level, Percent(l.WinRate()), Band(i),
                                          w->worldName, Percent(mean));
            }
        }
        if (worst < 0.0) line.figure = "no level after a bonus world reached";
        lines.push_back(line);
    }
    // The remaining lines concern timing and adverts, and are checked only for players marked for
    // pacing.
    if (!player->pacing) return lines;

    const TimeSummary& t = r.time;
    {
        BudgetLine line{fmt::format("no interstitial in the first {:.0f} min", budget.noInterstitialBeforeMinutes), "",
                        false, false};
        // Both flags are set together here and in the next two lines: these are observed events,
        // not estimates, so a single one settles it. A negative value means nothing was shown and
        // passes.
        line.missed = line.clear = t.earliestInterstitial >= 0.0 && t.earliestInterstitial < budget.noInterstitialBeforeMinutes;
        line.figure = t.earliestInterstitial < 0.0 ? "none shown" : fmt::format("earliest at {:.1f} min", t.earliestInterstitial);
        lines.push_back(line);
    }
    {
        BudgetLine line{fmt::format("at most one interstitial every {:.0f} min", budget.interstitialGapMinutes), "", false,
                        false};
        line.missed = line.clear = t.shortestGap >= 0.0 && t.shortestGap < budget.interstitialGapMinutes;
        line.figure = t.shortestGap < 0.0 ? "never two in a career" : fmt::format("shortest gap {:.1f} min", t.shortestGap);
        lines.push_back(line);
    }
    if (budget.noInterstitialAfterLossesInARow > 0) {
        BudgetLine line{fmt::format("no interstitial straight after {} losses in a row", budget.noInterstitialAfterLossesInARow),
                        fmt::format("{} of {}", t.afterLossStreak, static_cast<int>(t.interstitials)), false, false};
        line.missed = line.clear = t.afterLossStreak > 0;
        lines.push_back(line);
    }
    {
        // For each career, the earliest minute at which any of the priced items was affordable; a
        // career that could afford none stays empty.
        std::vector<std::optional<double>> firsts;
        for (size_t c = 0; c < r.group.careers.size(); ++c) {
            std::optional<double> first;
            for (const auto& p : t.prices)
                if (c < p.first.size() && p.first[c] && (!first || *p.first[c] < *first)) first = p.first[c];
            firsts.push_back(first);
        }
        const std::vector<double> minutes = Known(firsts);
        const double median = Percentile(minutes, 0.5);
        const Interval i = MedianInterval(minutes);
        // If the median career could never afford anything, the median is infinite, prints as
        // "never" and exceeds any finite limit. clear needs even the lower end of the interval to
        // be past the limit.
        BudgetLine line{fmt::format("first purchase affordable within {:.0f} min", budget.firstPurchaseMinutes),
                        fmt::format("median {} min (95%: {}-{})", Minute(median), Minute(i.low), Minute(i.high)),
                        median > budget.firstPurchaseMinutes, i.low > budget.firstPurchaseMinutes};
        lines.push_back(line);
    }
    {
        BudgetLine line{fmt::format("median match {:.0f} s or less on every level", budget.medianMatchSeconds), "", false,
                        false};
        const LevelRow* longest = nullptr;
        for (const LevelRow& l : r.levels) {
            if (!inScope(l.worldVisit) || l.seconds.empty()) continue;
            const double median = Percentile(l.seconds, 0.5);
            if (!longest || median > Percentile(longest->seconds, 0.5)) longest = &l;
            line.missed = line.missed || median > budget.medianMatchSeconds;
            // The low end of the median's interval must be over the limit, so a level with few
            // matches and scattered lengths is rarely more than plainly missed.
            line.clear = line.clear || MedianInterval(l.seconds).low > budget.medianMatchSeconds;
        }
        if (longest) {
            const Interval i = MedianInterval(longest->seconds);
            line.figure = fmt::format("longest: level {} {:.0f} s (95%: {:.0f}-{:.0f})", longest->level,
                                      Percentile(longest->seconds, 0.5), i.low, i.high);
        }
        lines.push_back(line);
    }
    return lines;
}

// Prints the group's header, the level and world tables, the hourly rates, the first minutes, and
// last the careers that stopped early and the budget lines.
void WriteCareerTable(std::ostream& out, const CareerReport& r) {
    const auto& a = r.group.accuracy;
    const double total = a.Total();
    out << fmt::format("== {}, player \"{}\" ({:.0f}% perfect, {:.0f}% near, {:.0f}% wild): {} careers, {:.1f} h of play{}\n",
                       CohortLabel(r.group.cohort), r.group.player, 100 * a.perfect / total, 100 * a.nearMiss / total,
                       100 * a.wild / total, r.group.careers.size(), r.time.hours,
                       r.stuck ? fmt::format(", {} stopped early", r.stuck) : "");
    out << fmt::format("{:>5} {:<16} {:>7} {:>5} {:>9} {:>9} {:>8} {:>7} {:>6} {:>7}\n", "level", "world", "matches",
                       "won", "win rate", "95%", "attempts", "median", "p90", "streak");
    for (const LevelRow& l : r.levels)
        out << fmt::format("{:>5} {:<16} {:>7} {:>5} {:>9} {:>9} {:>8.2f} {:>6.0f}s {:>5.0f}s {:>7}{}\n", l.level,
                           l.worldName, l.matches, l.wins, Percent(l.WinRate()), Band(l.WinInterval()), l.Attempts(),
                           Percentile(l.seconds, 0.5), Percentile(l.seconds, 0.9), l.longestLossStreak,
                           l.afterBonus ? "  after a bonus" : "");
    out << fmt::format("{:>5} {:<16} {:>7} {:>5} {:>9} {:>9} {:>8} {:>7} {:>6}\n", "world", "", "matches", "won",
                       "win rate", "95%", "levels", "median", "p90");
    // Visits count from 0 inside the report and from 1 in the output. Bonus rows show dashes or
    // blanks where wins and levels would stand, since Build gathers only their lengths.
    for (const WorldRow& w : r.worlds)
        out << fmt::format("{:>5} {:<16} {:>7} {:>5} {:>9} {:>9} {:>8} {:>6.0f}s {:>5.0f}s\n", w.worldVisit + 1,
                           w.worldName, w.matches, w.bonus ? "-" : std::to_string(w.wins),
                           w.bonus ? "bonus" : Percent(w.WinRate()), w.bonus ? "" : Band(w.WinInterval()),
                           w.bonus ? std::string("-") : fmt::format("{}-{}", w.firstLevel, w.lastLevel),
                           Percentile(w.seconds, 0.5), Percentile(w.seconds, 0.9));
    const TimeSummary& t = r.time;
    out << fmt::format("per hour: {:.0f} gems, {:.0f} trophies, {:.1f} league promotions, {:.1f} items unlocked, "
                       "{:.1f} reward popups, {:.1f} interstitials, {:.1f} video offers ({:.1f} watched)\n",
                       t.PerHour(t.gems), t.PerHour(t.trophies), t.PerHour(t.promotions), t.PerHour(t.itemsUnlocked),
                       t.PerHour(t.rewardPopups), t.PerHour(t.interstitials), t.PerHour(t.videoOffers),
                       t.PerHour(t.videosWatched));
    out << fmt::format("first (median minute): interstitial {}, video offer {}, reward popup {}, league promotion {}\n",
                       FirstText(t.firstInterstitial), FirstText(t.firstVideoOffer), FirstText(t.firstRewardPopup),
                       FirstText(t.firstPromotion));
    std::string prices;
    for (const auto& p : t.prices) prices += fmt::format("{}{} ({} gems) {}", prices.empty() ? "" : ", ", p.item, p.gems, FirstText(p.first));
    out << "first affordable (median minute): " << prices << "\n";
    for (const CareerLog& c : r.group.careers)
        if (!c.stuck.empty()) out << "stopped early: " << c.stuck << "\n";
    // Capitals mark a miss that holds for the whole interval, lower case one that may still be
    // chance; clear is tested first because it is the stronger finding.
    for (const BudgetLine& l : r.lines)
        out << fmt::format("[{}] {}: {}\n", l.clear ? "MISSED" : l.missed ? "missed" : "ok", l.what, l.figure);
}

// Levels, worlds and budget lines share one table, told apart by the kind column. Level and world
// rows leave columns that don't apply empty, so a new column has to be added to the header and to
// each of the three row formats.
void WriteCareerCsv(std::ostream& out, const std::vector<CareerReport>& reports) {
    out << "cohort,player,kind,level,world,name,after_bonus,careers,matches,wins,win_rate,win_low,win_high,"
           "attempts,median_seconds,p90_seconds,longest_loss_streak,what,figure,missed,clear\n";
    for (const CareerReport& r : reports) {
        const std::string head = fmt::format("{},{}", r.group.cohort, r.group.player);
        for (const LevelRow& l : r.levels) {
            const Interval i = l.WinInterval();
            out << fmt::format("{},level,{},{},{},{},{},{},{},{:.4f},{:.4f},{:.4f},{:.3f},{:.2f},{:.2f},{},,,,\n", head,
                               l.level, l.worldVisit + 1, l.worldName, l.afterBonus, l.careers, l.matches, l.wins,
                               l.WinRate(), i.low, i.high, l.Attempts(), Percentile(l.seconds, 0.5),
                               Percentile(l.seconds, 0.9), l.longestLossStreak);
        }
        for (const WorldRow& w : r.worlds) {
            const Interval i = w.WinInterval();
            out << fmt::format("{},{},{},{},{},,,{},{},{:.4f},{:.4f},{:.4f},,{:.2f},{:.2f},,,,,\n", head,
                               w.bonus ? "bonus" : "world", w.firstLevel, w.worldVisit + 1, w.worldName, w.matches,
                               w.wins, w.WinRate(), i.low, i.high, Percentile(w.seconds, 0.5), Percentile(w.seconds, 0.9));
        }
        for (const BudgetLine& l : r.lines)
            out << fmt::format("{},line,,,,,,,,,,,,,,,\"{}\",\"{}\",{},{}\n", head, l.what, l.figure, l.missed, l.clear);
    }
}

// Draws two panels one above the other on a shared level axis, win rates on top and match lengths
// below, with one colour per report. The first pass over the rows only finds the ranges, because
// the scales have to be fixed before anything is drawn.
void WriteCareerSvg(std::ostream& out, const std::vector<CareerReport>& reports, const std::string& title) {
    const double width = 900, left = 64, right = 180, top = 48, panel = 220, gap = 60, bottom = 40;
    const double height = top + 2 * panel + gap + bottom, plotW = width - left - right;
    int maxLevel = 1;
    double maxSeconds = 60;
    for (const CareerReport& r : reports)
        for (const LevelRow& l : r.levels) {
            maxLevel = std::max(maxLevel, l.level);
            maxSeconds = std::max(maxSeconds, Percentile(l.seconds, 0.9));
        }
    // Rounded up to a multiple of 20, the grid step, so the top grid line lies on the panel's
    // edge: 73 s becomes 80.
    maxSeconds = std::ceil(maxSeconds / 20.0) * 20.0;
    // Level 1 sits at the left edge, 64, and the highest level at 720. The max keeps a chart with
    // a single level from dividing by zero.
    auto x = [&](double level) { return left + plotW * (level - 1) / std::max(1, maxLevel - 1); };
    // SVG's y runs down, so 100% is at 48, the panel's top, and 0% at 268.
    auto yRate = [&](double rate) { return top + panel * (1.0 - rate); };
    const double top2 = top + panel + gap;
    auto ySec = [&](double s) { return top2 + panel * (1.0 - s / maxSeconds); };
    const char* colors[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#8c564b"};

    out << fmt::format(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" viewBox="0 0 {0} {1}" font-family="sans-serif" font-size="12">)svg",
                       width, height)
        << "\n";
    out << fmt::format(R"svg(<rect width="{}" height="{}" fill="white"/>)svg", width, height) << "\n";
    out << fmt::format(R"svg(<text x="{}" y="24" text-anchor="middle" font-size="15">{}</text>)svg", left + plotW / 2, title)
        << "\n";
    for (int p = 0; p <= 100; p += 20) {
        const double yy = yRate(p / 100.0);
        out << fmt::format(R"svg(<line x1="{}" y1="{:.1f}" x2="{}" y2="{:.1f}" stroke="#ddd"/>)svg", left, yy, left + plotW, yy)
            << "\n"
            << fmt::format(R"svg(<text x="{}" y="{:.1f}" text-anchor="end">{}%</text>)svg", left - 6, yy + 4, p) << "\n";
    }
    for (double s = 0; s <= maxSeconds; s += 20) {
        const double yy = ySec(s);
        out << fmt::format(R"svg(<line x1="{}" y1="{:.1f}" x2="{}" y2="{:.1f}" stroke="#ddd"/>)svg", left, yy, left + plotW, yy)
            << "\n"
            << fmt::format(R"svg(<text x="{}" y="{:.1f}" text-anchor="end">{:.0f} s</text>)svg", left - 6, yy + 4, s) << "\n";
    }
    // About ten labels, whatever the range: 50 levels are labelled 1, 6, 11 and so on, and under
    // 20 levels each one is labelled, since the step can't fall below 1.
    for (int level = 1; level <= maxLevel; level += std::max(1, maxLevel / 10))
        for (double y0 : {top + panel, top2 + panel})
            out << fmt::format(R"svg(<text x="{:.1f}" y="{:.1f}" text-anchor="middle">{}</text>)svg", x(level), y0 + 16, level)
                << "\n";
    out << fmt::format(R"svg(<text x="{}" y="{}" font-weight="bold">win rate by level (band: 95% interval)</text>)svg", left,
                       top - 6)
        << "\n"
        << fmt::format(R"svg(<text x="{}" y="{}" font-weight="bold">match length by level (line: median, dots: 90th percentile)</text>)svg",
                       left, top2 - 6)
        << "\n";
    for (size_t n = 0; n < reports.size(); ++n) {
        const CareerReport& r = reports[n];
        // The palette has six colours, so a seventh report gets the first one again.
        const char* color = colors[n % 6];
        std::string band, rate, median, p90;
        // The band is one closed outline: the upper bounds from left to right, then the lower
        // bounds from right to left. Walking both in the same direction would make the polygon
        // cross itself.
        for (const LevelRow& l : r.levels) band += fmt::format("{:.1f},{:.1f} ", x(l.level), yRate(l.WinInterval().high));
        for (auto it = r.levels.rbegin(); it != r.levels.rend(); ++it)
            band += fmt::format("{:.1f},{:.1f} ", x(it->level), yRate(it->WinInterval().low));
        for (const LevelRow& l : r.levels) {
            rate += fmt::format("{:.1f},{:.1f} ", x(l.level), yRate(l.WinRate()));
            median += fmt::format("{:.1f},{:.1f} ", x(l.level), ySec(Percentile(l.seconds, 0.5)));
            out << fmt::format(R"svg(<circle cx="{:.1f}" cy="{:.1f}" r="2" fill="{}"/>)svg", x(l.level),
                               ySec(Percentile(l.seconds, 0.9)), color)
                << "\n";
        }
        // The band is written before the lines because later SVG elements are painted on top. The
        // median line belongs to the lower panel, its points having been scaled by ySec.
        out << fmt::format(R"svg(<polygon points="{}" fill="{}" fill-opacity="0.15" stroke="none"/>)svg", band, color) << "\n"
            << fmt::format(R"svg(<polyline fill="none" stroke="{}" stroke-width="2" points="{}"/>)svg", color, rate) << "\n"
            << fmt::format(R"svg(<polyline fill="none" stroke="{}" stroke-width="2" points="{}"/>)svg", color, median) << "\n";
        // Legend rows start at y 60 and follow 18 apart, in the right margin outside the plot.
        const double ly = top + 12 + 18 * static_cast<double>(n);
        out << fmt::format(R"svg(<line x1="{0}" y1="{1:.1f}" x2="{2}" y2="{1:.1f}" stroke="{3}" stroke-width="3"/>)svg",
                           width - right + 12, ly, width - right + 34, ly, color)
            << "\n"
            << fmt::format(R"svg(<text x="{}" y="{:.1f}">{}, {}</text>)svg", width - right + 40, ly + 4, CohortLabel(r.group.cohort),
                           r.group.player)
            << "\n";
    }
    out << "</svg>\n";
}

}  // namespace zintaro::sim
