#pragma once
// The host's C-level value types: result buffers, entity and selection-set
// names, points, matrices and the result codes that every host call answers.
#include <cstdint>

typedef double sds_real;
typedef sds_real sds_point[3];
typedef sds_real sds_matrix[4][4];
// Entity names and selection-set names: two 32-bit words; both 0 means "none".
typedef std::int32_t sds_name[2];
typedef sds_real* sds_pointp;
typedef std::int32_t* sds_namep;

struct sds_binary {
    short clen;   // number of bytes in buf
    char* buf;    // owned by the result buffer that holds it
};

union sds_u_val {
    sds_real rreal;
    sds_real rpoint[3];
    short rint;
    char* rstring;          // 8-bit GBK text, owned by the node (icad_malloc)
    std::int32_t rlname[2];
    std::int32_t rlong;
    sds_binary rbinary;
};

struct sds_resbuf {
    sds_resbuf* rbnext;
    short restype;
    sds_u_val resval;
};

// Value-type codes.
#define RTNONE 5000
#define RTREAL 5001
#define RTPOINT 5002
#define RTSHORT 5003
#define RTANG 5004
#define RTSTR 5005
#define RTENAME 5006
#define RTPICKS 5007
#define RTORINT 5008
#define RT3DPOINT 5009
#define RTLONG 5010
#define RTVOID 5014
#define RTLB 5016
#define RTLE 5017
#define RTDOTE 5018
#define RTNIL 5019
#define RTDXF0 5020
#define RTT 5021
#define RTRESBUF 5023
#define RTBINARY 5025 /* icutBuildList only: a length and a pointer to the bytes */

// Status codes.
#define RTNORM 5100
#define RTERROR (-5001)
#define RTCAN (-5002)
#define RTREJ (-5003)
#define RTFAIL (-5004)
#define RTKWORD (-5005)

// icedRedraw modes.
#define IC_REDRAW_ALL 1

// icedInitGet control bits.
#define RSG_NONULL 0x0001
#define RSG_NOZERO 0x0002
#define RSG_NONEG 0x0004
#define RSG_NOLIM 0x0008
#define RSG_GETZ 0x0010
#define RSG_DASH 0x0020
#define RSG_2D 0x0040
#define RSG_OTHER 0x0080
