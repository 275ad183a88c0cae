/* A host display program in miniature: it loads the shared library, finds
   every host entry point by name and drives the host road with its own
   rows, the way the host program does. Exit status 0 when every check
   holds; each failure is named on stderr. */
#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#ifndef BROMA_LIBRARY
#error "BROMA_LIBRARY must name the shared library"
#endif

/* The host's own declarations of the records it exchanges. */
struct HostLplValues {
  /* The library writes this record through a pointer, so the order and sizes of the fields must
     agree with its own layout; dlsym looks up names only and would not notice a difference. */
  char desc[40];
  float pres, temp, dwpt, value;
  short type;
};

/* The cross-section line of the grid diagnostics, which a host writes. */
struct HostDgovec {
  float ornang;
};
struct HostDgorig {
  float orglat, orglon, orgxpt, orgypt;
};

/* Two separate sets of layers, each with its own count and room for 20 entries. The counts say how
   much of the arrays is in use, so they must stay within 0 to 20. */
struct HostCloudLayers {
  int n1;
  float base1[20], top1[20];
  int amount1[20];
  int n2;
  float base2[20], top2[20];
};

/* main fills this table through entries before any check runs. The checks call through the
   pointers without testing them for null, so they may run only when every lookup has succeeded. */
static struct {
  void (*initStaticGlobalsMem)(void);
  void* (*getSoundingAndInit)(short);
  /* For a data symbol dlsym gives the address of the object, so this pointer can be compared
     directly with what getSoundingAndInit returns. */
  void* staticSounding; /* the record itself, a data symbol */
  int (*populateSndgDataStatic)(const float*, int, int);
  int (*populateSndgData)(const float*, int, int);
  void (*get_lpvaluesData)(struct HostLplValues*);
  void (*get_surface)(float*, float*, float*);
  void (*get_surfaceWind)(float*, float*);
  void (*get_effectLayertopBotPres)(float*, float*);
  void (*get_storm)(float*, float*);
  void (*set_storm)(float, float);
  void (*define_parcel)(short, float);
  float (*itemp)(float);
  float (*idwpt)(float);
  float (*ihght)(float);
  float (*iwndu)(float);
  float (*iwndv)(float);
  float (*iomeg)(float);
  float (*iwdir)(float);
  float (*iwspd)(float);
  float (*ivtmp)(float);
  float (*ipres)(float);
  float (*molk_ship)(void);
  void (*molk_bulk_rich2)(float*);
  float (*aglT)(int, int);
  void (*low_inv)(float*, float*);
  void (*mix_height)(float*, float*, float*, float*, float*, float*, float*, short);
  float (*molk_criticalAngel)(void);
  float (*F1)(float);
  float (*F2)(float);
  float (*F3)(float);
  int (*getCloudAmount)(float, float);
  void (*draw_Clouds)(struct HostCloudLayers*);
  void* _dgovec; /* data symbols, as staticSounding */
  void* _dgorig;
} api;

/* Turns the member name into the string for dlsym and takes the address of the same member, so a
   member must be spelled exactly like the exported symbol. The cast lets function and data
   pointers share one table, which relies on both having the same representation, as POSIX does for
   dlsym. */
#define ENTRY(name) {#name, (void**)&api.name}
static const struct {
  const char* name;
  void** slot;
} entries[] = {
    ENTRY(initStaticGlobalsMem), ENTRY(getSoundingAndInit), ENTRY(populateSndgDataStatic),
    ENTRY(populateSndgData),     ENTRY(get_lpvaluesData),   ENTRY(get_surface),
    ENTRY(get_surfaceWind),      ENTRY(get_effectLayertopBotPres), ENTRY(get_storm),
    ENTRY(set_storm),            ENTRY(define_parcel),      ENTRY(itemp),
    ENTRY(idwpt),                ENTRY(ihght),              ENTRY(iwndu),
    ENTRY(iwndv),                ENTRY(iomeg),              ENTRY(iwdir),
    ENTRY(iwspd),                ENTRY(ivtmp),              ENTRY(ipres),
    ENTRY(molk_ship),            ENTRY(molk_bulk_rich2),    ENTRY(aglT),
    ENTRY(low_inv),              ENTRY(mix_height),         ENTRY(molk_criticalAngel),
    ENTRY(F1),                   ENTRY(F2),                 ENTRY(F3),
    ENTRY(getCloudAmount),       ENTRY(draw_Clouds),        ENTRY(staticSounding),
    ENTRY(_dgovec),              ENTRY(_dgorig),
};

static int failures;

/* The do/while (0) makes the macro one statement, so it can stand unbraced as a loop body. A
   failure is counted and the function goes on; code that depends on the condition must test it
   again and leave, as no_reader_libraries does. */
#define CHECK(cond, ...)                                  \
  do {                                                    \
    if (!(cond)) {                                        \
      ++failures;                                         \
      fprintf(stderr, "%s:%d: ", __FILE__, __LINE__);     \
      fprintf(stderr, __VA_ARGS__);                       \
      fputc('\n', stderr);                                \
    }                                                     \
  } while (0)
/* The first argument is expanded again in the message, so a failing check calls the function under
   test a second time. A NaN fails, because a comparison with NaN is false. */
#define NEAR(a, b, tol) CHECK(fabs((double)(a) - (double)(b)) <= (tol), "%s is %g, not %g", #a, (double)(a), (double)(b))

/* A host row is omega, pressure, height, temperature, dew point, wind direction and wind speed.
   200 rows are more than the 150 the static record keeps, so the cut can be checked. */
enum { kRow = 7, kMaxRows = 200 };

/* A plain profile: 6.5 C/km from 25 C at 110 m and 1000 mb, veering and
   strengthening wind, every level dz metres above the last. */
static void profile(float rows[][kRow], int n, float dz) {
  /* With dz 250, row 1 lies at 360 m and gets about 969.2 mb, 23.375 C, a dew point of 18.375 C
     and wind 182/16. */
  for (int i = 0; i < n; ++i) {
    const float z = 110.0f + dz * (float)i;
    const float t = 25.0f - 6.5f * (z - 110.0f) / 1000.0f;
    rows[i][0] = -0.2f;
    rows[i][1] = 1000.0f * expf(-(z - 110.0f) / 8000.0f);
    rows[i][2] = z;
    rows[i][3] = t;
    rows[i][4] = t - 5.0f;
    rows[i][5] = 180.0f + 2.0f * (float)i;
    rows[i][6] = 15.0f + (float)i;
  }
  /* Pins the surface values to exact numbers, since later checks compare them with == and no
     tolerance. */
  rows[0][1] = 1000.0f;
  rows[0][4] = 20.0f;
}

/* Must run before the first install. The outputs start at 1, so a getter that writes nothing fails
   as surely as one that writes a wrong value. */
static void before_any_install(void) {
  float p = 1, t = 1, d = 1, s = 1, w = 1;
  api.get_surface(&p, &t, &d);
  api.get_surfaceWind(&s, &w);
  CHECK(p == 0 && t == 0 && d == 0 && s == 0 && w == 0, "surface before an install: %g %g %g %g %g", p, t, d, s, w);
  /* There is no result to compare: the check is that the call returns when given null outputs. */
  api.get_surface(NULL, NULL, NULL);
}

static void install_and_read(float rows[][kRow]) {
  static float none[1][kRow];
  CHECK(api.populateSndgData(&none[0][0], 0, 1) == 0, "a count of 0 installs nothing");
  CHECK(api.populateSndgData(NULL, 5, 1) == 0, "no rows install nothing");
  CHECK(api.populateSndgDataStatic(&none[0][0], -3, 1) == 0, "a negative count installs nothing");

  profile(rows, 40, 250.0f);
  CHECK(api.populateSndgData(&rows[0][0], 40, 1) == 1, "heap install");
  /* {-0.2, 1000, 110, 25, 20, 180, 15} read back in the installed order */
  NEAR(api.itemp(1000), 25, 1e-4);
  NEAR(api.idwpt(1000), 20, 1e-4);
  NEAR(api.ihght(1000), 110, 1e-3);
  NEAR(api.iwdir(1000), 180, 1e-3);
  NEAR(api.iwspd(1000), 15, 1e-3);
  NEAR(api.iomeg(1000), -0.2, 1e-6);
  NEAR(api.ipres(110), 1000, 1e-3);
  /* Wind from 180 degrees blows northward, so all 15 goes into v and u is 0. */
  NEAR(api.iwndv(1000), 15, 1e-3);
  NEAR(api.iwndu(1000), 0, 1e-3);
  CHECK(api.ivtmp(1000) > 25, "virtual temperature above the temperature");
  /* The top row, at 9860 m, has about 296 mb. 100 mb is therefore outside the data and must give
     the missing value, not an extrapolation. */
  CHECK(api.itemp(100) == -9999, "above the profile");

  float p, t, d;
  api.get_surface(&p, &t, &d);
  CHECK(p == 1000 && t == 25 && d == 20, "surface %g %g %g", p, t, d);

  /* a missing temperature in the first rows moves the surface up */
  rows[0][3] = -9999;
  rows[1][3] = -9999;
  CHECK(api.populateSndgData(&rows[0][0], 40, 1) == 1, "second heap install");
  api.get_surface(&p, &t, &d);
  /* The third row is the first that still has a temperature: 610 m, about 939 mb and 21.75 C. */
  CHECK(p == rows[2][1] && t == rows[2][3], "surface at the third row: %g %g", p, t);
  /* Refills the host's buffer only. The installed sounding still lacks its two lowest
     temperatures, and the check after the refused install relies on that. */
  profile(rows, 40, 250.0f);

  /* a count of 0 keeps the current sounding */
  static float none2[1][kRow];
  CHECK(api.populateSndgData(&none2[0][0], 0, 1) == 0, "a count of 0 installs nothing");
  api.get_surface(&p, &t, &d);
  CHECK(p == rows[2][1], "the current sounding stays after a count of 0");
}

static void storm_motion(float rows[][kRow]) {
  float spd, dir;
  api.set_storm(20, 240);
  api.get_storm(&spd, &dir);
  CHECK(spd == 20 && dir == 240, "storm %g/%g", dir, spd);
  CHECK(api.populateSndgData(&rows[0][0], 40, 1) == 1, "install");
  api.get_storm(&spd, &dir);
  /* The pair 20/240 set before the install must be gone. The new motion is only held to a
     plausible range here, not to a computed value. */
  CHECK(!(spd == 20 && dir == 240) && spd > 0 && spd < 200 && dir >= 0 && dir <= 360,
        "the install sets the Bunkers motion: %g/%g", dir, spd);
}

static void static_record(float rows[][kRow]) {
  /* the static installer wires the record when the host did not */
  profile(rows, kMaxRows, 100.0f);
  CHECK(api.populateSndgDataStatic(&rows[0][0], kMaxRows, 2) == 1, "static install of 200 rows");
  /* Row index 149, at 15010 m, is the last one kept. Index 150, at 15110 m, has a lower pressure,
     so looking it up falls above the data and gives the missing value. */
  NEAR(api.ihght(rows[149][1]), rows[149][2], 0.5);
  CHECK(api.ihght(rows[150][1]) == -9999, "row 151 is not installed: %g", api.ihght(rows[150][1]));

  profile(rows, 40, 250.0f);
  CHECK(api.populateSndgData(&rows[0][0], 40, 1) == 1, "heap install after static");
  CHECK(api.populateSndgData(&rows[0][0], 30, 1) == 1, "heap install frees the last heap record");
  /* From here the static installs carry a surface temperature of 30 instead of 25, so the reads
     below cannot be satisfied by the earlier heap soundings. */
  rows[0][3] = 30;
  /* The explicit order: set up the static storage, fetch the record, then install. The first
     static install above did without both calls, so both ways are covered. */
  api.initStaticGlobalsMem();
  CHECK(api.getSoundingAndInit(500) == api.staticSounding, "the static record");
  CHECK(api.populateSndgDataStatic(&rows[0][0], 40, 1) == 1, "static install after heap");
  NEAR(api.itemp(1000), 30, 1e-4);
  CHECK(api.populateSndgData(&rows[0][0], 40, 1) == 1, "heap install after static again");
  /* The heap install just before replaces the current sounding and must leave the static record
     intact for this one. */
  CHECK(api.populateSndgDataStatic(&rows[0][0], 40, 1) == 1, "static record still usable");
  NEAR(api.itemp(1000), 30, 1e-4);
  profile(rows, 40, 250.0f);
}

static void parcel_and_layer(float rows[][kRow]) {
  struct HostLplValues l;
  memset(&l, 0, sizeof l);
  /* A marker in the one field the library must leave alone; it is checked after the call. */
  l.value = 123;
  CHECK(api.populateSndgData(&rows[0][0], 40, 1) == 1, "install");
  api.define_parcel(1, 0);
  api.get_lpvaluesData(&l);
  CHECK(strcmp(l.desc, "SFC PARCEL") == 0, "description '%s'", l.desc);
  CHECK(l.type == 1 && l.pres == 1000 && l.temp == 25 && l.dwpt == 20, "parcel %d %g %g %g", l.type, l.pres, l.temp,
        l.dwpt);
  CHECK(l.value == 123, "the layer value is the host's");
  api.get_lpvaluesData(NULL);

  /* Must come before get_effectLayertopBotPres, which computes the layer; until then a fresh
     install has none and the angle is missing. */
  CHECK(api.molk_criticalAngel() == -9999, "no effective layer computed since the install");
  float top = 0, bot = 0;
  api.get_effectLayertopBotPres(&top, &bot);
  /* Pressure falls with height, so the bottom of a layer has the larger value. */
  CHECK(bot == -9999 || (bot <= 1000 && bot > top), "effective layer %g-%g", bot, top);
  float brn = 0;
  api.molk_bulk_rich2(&brn);
  CHECK(brn == -9999 || brn >= 0, "bulk Richardson number %g", brn);
  const float ship = api.molk_ship();
  CHECK(ship == -9999 || ship >= 0, "SHIP %g", ship);
}

static void diagnostics(float rows[][kRow]) {
  CHECK(api.populateSndgData(&rows[0][0], 40, 1) == 1, "install");
  /* 3 km at 6.5 C/km is 19.5, counted positive when it cools upward. */
  NEAR(api.aglT(0, 3000), 19.5, 0.05);
  NEAR(api.F1(-20), 2, 1e-6);
  NEAR(api.F2(-20), 3.75, 1e-6);
  NEAR(api.F3(-20), 5.5, 1e-6);
  /* At -20 the limits checked above are 2, 3.75 and 5.5, so each of these four spreads falls into
     a different class, 1 to 4. */
  const float dd[] = {1.5f, 3.5f, 4.0f, 6.0f};
  for (int k = 0; k < 4; ++k) CHECK(api.getCloudAmount(-20, dd[k]) == k + 1, "cloud amount for %g", dd[k]);

  float p, dt;
  api.low_inv(&p, &dt);
  CHECK(p == -9999 && dt == -9999, "no inversion: %g %g", p, dt);
  /* Row 1 becomes 27 C over 25 C at the surface: an inversion of 2 C with its base at 1000 mb. */
  rows[1][3] = rows[0][3] + 2;
  CHECK(api.populateSndgData(&rows[0][0], 40, 1) == 1, "install");
  api.low_inv(&p, &dt);
  CHECK(p == 1000, "inversion base %g", p);
  NEAR(dt, 2, 1e-5);

  float out[7];
  api.mix_height(&out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], (short)0);
  CHECK(out[0] == 1000 && out[1] == 180 && out[2] == 15 && out[5] == 180 && out[6] == 15, "mixing read-out %g %g %g",
        out[0], out[1], out[2]);
  /* The warming from 25 to 27 counts as -2, and over the 250 m between the two rows that makes -8
     C/km. */
  NEAR(out[3], -2, 1e-5);
  NEAR(out[4], -8, 1e-4);

  struct HostCloudLayers c;
  /* Fills both counts with a huge positive number, so a count that is never written fails the
     range check. */
  memset(&c, 0x7f, sizeof c);
  api.draw_Clouds(&c);
  CHECK(c.n1 >= 0 && c.n1 <= 20 && c.n2 >= 0 && c.n2 <= 20, "cloud counts %d %d", c.n1, c.n2);
  profile(rows, 40, 250.0f);
}

/* Unset until a host writes them: the library's own start-up leaves them
   missing. */
static void cross_section_records(void) {
  struct HostDgovec* v = api._dgovec;
  struct HostDgorig* o = api._dgorig;
  /* This runs after all the installs, so it also shows that none of the earlier calls wrote to
     these records. */
  CHECK(v->ornang == -9999, "orientation %g before a host sets it", v->ornang);
  CHECK(o->orglat == -9999 && o->orglon == -9999 && o->orgxpt == -9999 && o->orgypt == -9999,
        "origin %g %g %g %g before a host sets it", o->orglat, o->orglon, o->orgxpt, o->orgypt);
  v->ornang = 0.25f;
  o->orgxpt = 2.0f;
  o->orgypt = 3.0f;
}

/* A host that reads no netCDF image and no data-server reply never maps
   the libraries those need, nor what they bring along. */
static void no_reader_libraries(void) {
  static const char* const names[] = {"libnetcdf", "libhdf5", "libcurl", "libxml2", "libxslt", "libicu"};
  /* The Linux list of everything mapped into this process. It has to be read while the library is
     still loaded, so main calls this before dlclose. */
  FILE* maps = fopen("/proc/self/maps", "r");
  CHECK(maps != NULL, "no /proc/self/maps");
  if (!maps) return;
  char line[4096];
  while (fgets(line, sizeof line, maps)) {
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
      CHECK(strstr(line, names[i]) == NULL, "%s is mapped: %s", names[i], line);
  }
  fclose(maps);
}

int main(void) {
  /* RTLD_NOW resolves the library's function references at once, so a missing one fails here and
     not in the middle of a check. RTLD_LOCAL keeps its symbols out of the global scope. */
  void* lib = dlopen(BROMA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    fprintf(stderr, "cannot load %s: %s\n", BROMA_LIBRARY, dlerror());
    return 1;
  }
  for (size_t i = 0; i < sizeof entries / sizeof entries[0]; ++i) {
    *entries[i].slot = dlsym(lib, entries[i].name);
    CHECK(*entries[i].slot != NULL, "%s is not exported", entries[i].name);
  }
  /* All missing names are reported first; a single one skips every check, since the pointers are
     called untested. */
  if (failures == 0) {
    static float rows[kMaxRows][kRow];
    before_any_install();
    /* The order counts from here on: this call leaves rows as the plain 40-level profile, the
       functions below install it without refilling it, and each one that changes it restores it
       before it returns. */
    install_and_read(rows);
    storm_motion(rows);
    static_record(rows);
    parcel_and_layer(rows);
    diagnostics(rows);
    cross_section_records();
    no_reader_libraries();
  }
  dlclose(lib);
  if (failures) fprintf(stderr, "%d host check(s) failed\n", failures);
  return failures ? 1 : 0;
}
