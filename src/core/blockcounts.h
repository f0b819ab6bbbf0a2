#pragma once
// Block counts as clauses, compactly. Every vertical triple of cells gets a
// unary counter ("at least j of these cells are filled", both ways), which
// the three blocks that hold the triple share; a clue then says that the
// counters of its (up to) three triples add up to its value. A clue costs
// about twenty clauses of at most four literals instead of the up to 210
// longer ones of spelling out every forbidden set of cells, and unit
// propagation still sees everything one clue implies. Two neighbouring
// clues may also get what they imply together (rows of three get counters
// of their own for that).
#include <functional>
#include <limits>
#include <vector>

namespace CaDiCaL {
class Solver;
}

namespace klt {

class BlockCountEncoder {
public:
    // What cellVar gives for a cell whose fill is known beforehand: it gets
    // no variable, and the counts around it take it as it is.
    static constexpr int kKnownWhite = 0;
    static constexpr int kKnownFilled = std::numeric_limits<int>::min();

    // The field is cols x rows; the clues given must have their blocks
    // (clipped to the field) inside the region left..right x top..bottom.
    // cellVar gives a cell's variable (or one of the known values above); the
    // counters take variables from firstAux on.
    BlockCountEncoder(CaDiCaL::Solver& solver, int cols, int rows, int left, int top, int right, int bottom,
                      std::function<int(int, int)> cellVar, int firstAux);

    // Exactly v of the block of (c, r) are filled; guard, when not 0, joins
    // each of the clue's own clauses (the counters are definitions and hold
    // regardless). v must lie between 0 and the block's size. A block of
    // known cells costs nothing, or one clause when it breaks the count.
    void addClue(int c, int r, int v, int guard);

    // What two clues side by side imply together: the clue of (c, r) with
    // value v and that of (c + 1, r) with value w share two columns of their
    // blocks, so column c - 1 holds v - w filled cells more than column
    // c + 2. Redundant with the two clues; it lets unit propagation see what
    // the pair decides. The guards as for addClue.
    void addSideBySide(int c, int r, int v, int w, int guardLeft, int guardRight);
    // The same for the clue of (c, r) and that of (c, r + 1): row r - 1
    // against row r + 2.
    void addOneAboveOther(int c, int r, int v, int w, int guardUpper, int guardLower);

    // Sets the solver's preferred value of every counter made so far to
    // what it is when the cells have the fill given (true = filled).
    void preferCounts(const std::function<bool(int, int)>& filled);

    // The first variable not taken yet.
    int nextVar() const { return next_; }

private:
    struct Counter {
        int first = 0;  // the variable of "at least 1"; "at least j" is first + j - 1
        int size = 0;   // cells of the triple with a variable
        int filled = 0; // known filled cells of the triple
        bool built = false;
    };
    // The counters of the cells (c, r - 1), (c, r), (c, r + 1) and of
    // (c - 1, r), (c, r), (c + 1, r), made on first use.
    const Counter& triple(int c, int r);
    const Counter& rowTriple(int c, int r);
    const Counter& counter(std::vector<Counter>& table, int c, int r, int dc, int dr);
    void build(Counter& k, const int* x, int m, int filled);
    void addDifference(const Counter& a, const Counter& b, int difference, int guardA, int guardB);

    CaDiCaL::Solver& s_;
    int cols_, rows_, left_, top_, width_, height_;
    std::function<int(int, int)> cellVar_;
    int next_;
    std::vector<Counter> counters_;
    std::vector<Counter> rowCounters_; // horizontal triples, made on first use
};

} // namespace klt
