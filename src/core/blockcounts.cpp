#include "core/blockcounts.h"

#include <algorithm>
#include <utility>

#include <cadical.hpp>

namespace klt {

namespace {

// The cells (c - dc, r - dr), (c, r), (c + dc, r + dr) that lie inside a
// field of cols x rows: a column of three (dc 0, dr 1) or a row (1, 0).
template <class F>
void forEachInTriple(int c, int r, int dc, int dr, int cols, int rows, F&& f)
{
    for (int j = -1; j <= 1; ++j) {
        const int x = c + j * dc, y = r + j * dr;
        if (x >= 0 && x < cols && y >= 0 && y < rows) f(x, y);
    }
}

} // namespace

BlockCountEncoder::BlockCountEncoder(CaDiCaL::Solver& solver, int cols, int rows, int left, int top, int right,
                                     int bottom, std::function<int(int, int)> cellVar, int firstAux)
    : s_(solver), cols_(cols), rows_(rows), left_(left), top_(top), width_(std::max(0, right - left + 1)),
      height_(std::max(0, bottom - top + 1)), cellVar_(std::move(cellVar)), next_(firstAux),
      counters_(static_cast<size_t>(width_) * static_cast<size_t>(height_))
{
}

const BlockCountEncoder::Counter& BlockCountEncoder::triple(int c, int r)
{
    return counter(counters_, c, r, 0, 1);
}

const BlockCountEncoder::Counter& BlockCountEncoder::rowTriple(int c, int r)
{
    if (rowCounters_.empty()) rowCounters_.resize(counters_.size());
    return counter(rowCounters_, c, r, 1, 0);
}

// The counter of the cells (c - dc, r - dr), (c, r), (c + dc, r + dr)
// inside the field, kept in table.
const BlockCountEncoder::Counter& BlockCountEncoder::counter(std::vector<Counter>& table, int c, int r, int dc, int dr)
{
    Counter& k = table[static_cast<size_t>(c - left_) * static_cast<size_t>(height_) + static_cast<size_t>(r - top_)];
    if (k.built) return k;
    int x[3];
    int m = 0, filled = 0;
    forEachInTriple(c, r, dc, dr, cols_, rows_, [&](int cc, int rr) {
        const int v = cellVar_(cc, rr);
        if (v == kKnownFilled) ++filled;
        else if (v != kKnownWhite) x[m++] = v;
    });
    build(k, x, m, filled);
    return k;
}

void BlockCountEncoder::preferCounts(const std::function<bool(int, int)>& filled)
{
    auto prefer = [&](const std::vector<Counter>& table, int dc, int dr) {
        for (size_t i = 0; i < table.size(); ++i) {
            const Counter& k = table[i];
            if (!k.built || k.size == 0) continue;
            const int c = left_ + static_cast<int>(i / static_cast<size_t>(height_));
            const int r = top_ + static_cast<int>(i % static_cast<size_t>(height_));
            int n = 0;
            forEachInTriple(c, r, dc, dr, cols_, rows_, [&](int cc, int rr) {
                const int v = cellVar_(cc, rr);
                if (v != kKnownFilled && v != kKnownWhite && filled(cc, rr)) ++n;
            });
            for (int j = 1; j <= k.size; ++j) s_.phase(j <= n ? k.first + j - 1 : -(k.first + j - 1));
        }
    };
    prefer(counters_, 0, 1);
    prefer(rowCounters_, 1, 0);
}

void BlockCountEncoder::build(Counter& k, const int* x, int m, int filled)
{
    k.built = true;
    k.filled = filled;
    if (m == 0) return;
    k.first = next_;
    k.size = m;
    next_ += m;
    auto clause = [&](std::initializer_list<int> lits) {
        for (int l : lits) s_.add(l);
        s_.add(0);
    };
    // at least j <=> some j cells are all filled <=> among any m - j + 1 cells one is filled
    const int u1 = k.first, u2 = k.first + 1, u3 = k.first + 2;
    if (m == 1) {
        clause({-u1, x[0]});
        clause({u1, -x[0]});
    } else if (m == 2) {
        clause({-u1, x[0], x[1]});
        clause({u1, -x[0]});
        clause({u1, -x[1]});
        clause({-u2, x[0]});
        clause({-u2, x[1]});
        clause({u2, -x[0], -x[1]});
    } else {
        clause({-u1, x[0], x[1], x[2]});
        for (int i = 0; i < 3; ++i) clause({u1, -x[i]});
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j) {
                clause({-u2, x[i], x[j]});
                clause({u2, -x[i], -x[j]});
            }
        for (int i = 0; i < 3; ++i) clause({-u3, x[i]});
        clause({u3, -x[0], -x[1], -x[2]});
    }
}

void BlockCountEncoder::addClue(int c, int r, int v, int guard)
{
    Counter parts[3];
    int n = 0;
    for (int x = std::max(0, c - 1); x <= std::min(cols_ - 1, c + 1); ++x) parts[n++] = triple(x, r);
    while (n < 3) parts[n++] = Counter{};
    // "at least j of part p": a literal, or nothing when j is 0 (always true).
    auto atLeast = [&](int p, int j) { return j == 0 ? 0 : parts[p].first + j - 1; };
    auto add = [&](int lit) {
        if (lit) s_.add(lit);
    };
    const int ma = parts[0].size, mb = parts[1].size, mc = parts[2].size;
    v -= parts[0].filled + parts[1].filled + parts[2].filled;
    if (v < 0 || v > ma + mb + mc) {
        // The known cells already break the count: the clue must be off.
        if (guard) s_.add(guard);
        s_.add(0);
        return;
    }
    if (ma + mb + mc == 0) return;
    for (int i = 0; i <= ma; ++i)
        for (int j = 0; j <= mb; ++j) {
            // Not more than v: no i + j + k = v + 1 of them at once.
            const int over = v + 1 - i - j;
            if (over >= 0 && over <= mc) {
                add(-atLeast(0, i));
                add(-atLeast(1, j));
                add(-atLeast(2, over));
                if (guard) s_.add(guard);
                s_.add(0);
            }
            // Not fewer than v: no part at most i, j, k with i + j + k = v - 1.
            const int under = v - 1 - i - j;
            if (under >= 0 && under <= mc) {
                if (i < ma) add(atLeast(0, i + 1));
                if (j < mb) add(atLeast(1, j + 1));
                if (under < mc) add(atLeast(2, under + 1));
                if (guard) s_.add(guard);
                s_.add(0);
            }
        }
}

void BlockCountEncoder::addSideBySide(int c, int r, int v, int w, int guardLeft, int guardRight)
{
    addDifference(c - 1 >= 0 ? triple(c - 1, r) : Counter{}, c + 2 < cols_ ? triple(c + 2, r) : Counter{}, v - w, guardLeft,
                  guardRight);
}

void BlockCountEncoder::addOneAboveOther(int c, int r, int v, int w, int guardUpper, int guardLower)
{
    addDifference(r - 1 >= 0 ? rowTriple(c, r - 1) : Counter{}, r + 2 < rows_ ? rowTriple(c, r + 2) : Counter{}, v - w,
                  guardUpper, guardLower);
}

void BlockCountEncoder::addDifference(const Counter& a, const Counter& b, int difference, int guardA, int guardB)
{
    // Free cells: a's count is b's plus d.
    const int d = difference - (a.filled - b.filled);
    auto clause = [&](int x, int y) {
        if (x) s_.add(x);
        if (y) s_.add(y);
        if (guardA) s_.add(guardA);
        if (guardB) s_.add(guardB);
        s_.add(0);
    };
    // a >= j  <=>  b >= j - d; "at least" 0 or less always holds, more
    // than the counter's cells never.
    for (int j = 1; j <= a.size; ++j) {
        const int k = j - d;
        const int aj = a.first + j - 1;
        if (k <= 0) clause(aj, 0);
        else if (k > b.size) clause(-aj, 0);
        else {
            const int bk = b.first + k - 1;
            clause(-aj, bk);
            clause(aj, -bk);
        }
    }
    for (int k = 1; k <= b.size; ++k) {
        const int j = k + d;
        const int bk = b.first + k - 1;
        if (j <= 0) clause(bk, 0);
        else if (j > a.size) clause(-bk, 0);
    }
}

} // namespace klt
