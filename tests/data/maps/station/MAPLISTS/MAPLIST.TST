38.9000,        DEFAULT view latitude
76.5000,        view longitude (west positive)
100,            view range
0, fixture list
Free text before the maps is skipped.
* BEGIN *
WIDE.MAP,39,77,2000, plain encoding, the large map
*OLD.MAP,38,76,500, a record kept out
BAY.MAP,38.9,76.5,100, compressed encoding
TOWN.MAP,38.95,76.47,20, the detailed map
