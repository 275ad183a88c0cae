#pragma once
// What the engine's own files share and do not offer to operators.
#include <span>
#include <string>
#include <string_view>

namespace broma::dg_detail {

// The first slot whose name and header match (dg_fnds's test), without
// touching the stack or the owners; 0 when none.
int find_scalar(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
                std::string_view name);
// The pair "U" + name, "V" + name ("WND" looked up as "OBS"); false when
// either is missing.
bool find_vector(std::string_view time1, std::string_view time2, int level1, int level2, int ivcord,
                 std::string_view name, int& u, int& v);
// The current level becomes the owner of slot num when it has none.
void own_if_unowned(int num);

// Closes the current level keeping the given slots; with none given it
// frees only the level's own slots (dg_esub with four zeros would free
// every unsaved slot).
void close_level(int& iret, int n1 = 0, int n2 = 0, int n3 = 0, int n4 = 0);

// The header of slot num (a slot of the store).
void header_of_slot(int num, std::string& time1, std::string& time2, int& level1, int& level2, int& ivcord,
                    std::string& parm);

// The vector names a scalar pop refuses.
bool is_vector_name(std::string_view name);
// The name of slot num, or empty when num names no slot.
std::string slot_name(int num);

// Every value that is not finite becomes missing: no grid of the engine
// holds an infinity or a NaN at status 0.
void missing_where_not_finite(std::span<float> grid);
// The same for the slot or the vector's two slots of a grid number.
void missing_where_not_finite(int number);
// Slot num (which has its array) reads kept, an array of its size that
// someone else owns and keeps, in place of its own memory: it must not be
// written through the slot. False, and nothing lent, for another size.
bool lend_array(int num, std::span<float> kept);
// Every slot reading a lent array takes a copy into its own memory; the
// lender calls it before it changes or frees what it lent. A claim does
// the same for its slot.
void own_lent_arrays();

}  // namespace broma::dg_detail

namespace broma::dg_detail {

// One function of the expression language and its routine (op; nary for
// AND, OR and EOR, which take the argument count).
struct Operator {
  std::string_view name;
  void (*op)(int& iret);
  void (*nary)(int nargs, int& iret);
};

// The operator of that exact name, or null for a name the language does
// not know.
const Operator* find_operator(std::string_view name);
// Every name of the language, in dispatch order (scalar family first).
std::span<const Operator> operator_table();

// An operand name the files may lack that the engine computes: a scalar
// by its operator on the field that stands in for the name on the stack.
struct ComputedScalar {
  std::string_view name;
  std::string_view field;
  void (*op)(int& iret);
};
// A vector by its operator on the entry itself; layer_status (not 0)
// refuses it on a layer where its own field is taken at each level.
struct ComputedVector {
  std::string_view name;
  void (*op)(int& iret);
  int layer_status;
};
// A stored field kept in other units than the engine computes in: each
// value read is multiplied by read, the result of an expression that
// begins with the name by written.
struct StoredUnit {
  std::string_view name;
  float read;
  float written;
};
// The row of that exact name, or null.
const ComputedScalar* computed_scalar(std::string_view name);
const ComputedVector* computed_vector(std::string_view name);
const StoredUnit* stored_unit(std::string_view name);


}  // namespace broma::dg_detail
