import { memo, useEffect, useMemo, useRef, useState, type PointerEvent } from 'react';

import { formatCycles, type DisplayUnit, type DumpRecord } from '../../model';
import { emphasisOf, type EmphasisRule } from './callTreeRows';
import { canvasTileAt, canvasTileIndices, canvasTilePixels, isButtonTile } from './treemapCanvas';
import {
  treemapColor,
  treemapPlaneHeight,
  treemapPlaneWidth,
  type TreemapTile,
} from './treemapLayout';

export interface TreemapProps {
  tiles: readonly TreemapTile[];
  detailIndex: number;
  rule: EmphasisRule;
  displayUnit: DisplayUnit;
  frequency: number;
  onHover: (fnAddress: number | null) => void;
  onInspect: (record: DumpRecord) => void;
}

function shareText(share: number): string {
  return share.toFixed(1);
}

// The canvas under the buttons: redrawn when the tiles or the area's size change, never on hover.
function useCanvasTiles(tiles: readonly TreemapTile[]) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const indices = useMemo(() => canvasTileIndices(tiles), [tiles]);
  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas || indices.length === 0) return;
    const draw = () => {
      const ratio = window.devicePixelRatio || 1;
      const widthPx = Math.round(canvas.clientWidth * ratio);
      const heightPx = Math.round(canvas.clientHeight * ratio);
      if (widthPx === 0 || heightPx === 0) return;
      canvas.width = widthPx;
      canvas.height = heightPx;
      const pixels = canvasTilePixels(tiles, indices, widthPx, heightPx);
      const image = new ImageData(new Uint8ClampedArray(pixels.buffer), widthPx, heightPx);
      canvas.getContext('2d')?.putImageData(image, 0, 0);
    };
    draw();
    const resize = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(draw);
    resize?.observe(canvas);
    return () => resize?.disconnect();
  }, [tiles, indices]);
  return { canvasRef, hasCanvasTiles: indices.length > 0 };
}

export const Treemap = memo(function Treemap({
  tiles,
  detailIndex,
  rule,
  displayUnit,
  frequency,
  onHover,
  onInspect,
}: TreemapProps) {
  const { canvasRef, hasCanvasTiles } = useCanvasTiles(tiles);
  // The canvas tile under the pointer, kept so that moving inside one tile changes nothing.
  const [pointedIndex, setPointedIndex] = useState(-1);

  const canvasTileFor = (event: PointerEvent<HTMLCanvasElement>) => {
    const box = event.currentTarget.getBoundingClientRect();
    if (box.width === 0 || box.height === 0) return -1;
    const x = ((event.clientX - box.left) / box.width) * treemapPlaneWidth;
    const y = ((event.clientY - box.top) / box.height) * treemapPlaneHeight;
    return canvasTileAt(tiles, x, y);
  };
  const onCanvasMove = (event: PointerEvent<HTMLCanvasElement>) => {
    const index = canvasTileFor(event);
    if (index === pointedIndex) return;
    setPointedIndex(index);
    onHover(tiles[index]?.record.fnAddress ?? null);
  };
  const onCanvasLeave = () => {
    setPointedIndex(-1);
    onHover(null);
  };
  const onCanvasClick = (event: PointerEvent<HTMLCanvasElement>) => {
    const tile = tiles[canvasTileFor(event)];
    if (tile) onInspect(tile.record);
  };

  return (
    <div className="calltree-treemap" role="group" aria-label="Self cycle treemap">
      {hasCanvasTiles && (
        <canvas
          ref={canvasRef}
          className="calltree-treemap__canvas"
          aria-hidden="true"
          title={tiles[pointedIndex] ? tileTooltip(tiles[pointedIndex] as TreemapTile) : undefined}
          onPointerMove={onCanvasMove}
          onPointerLeave={onCanvasLeave}
          onClick={onCanvasClick}
        />
      )}
      {tiles.map((tile, index) =>
        isButtonTile(tile) ? (
          <TileButton
            key={index}
            tile={tile}
            index={index}
            detail={index === detailIndex}
            callSite={
              emphasisOf(tile.record.fnAddress, tile.record.callerSite, rule) === 'callSite'
            }
            displayUnit={displayUnit}
            frequency={frequency}
            onHover={onHover}
            onInspect={onInspect}
          />
        ) : null,
      )}
    </div>
  );
});

function tileTooltip({ record, share }: TreemapTile): string {
  return `${record.functionName} (from ${record.callerName}) · ${shareText(share)}%`;
}

interface TileButtonProps {
  tile: TreemapTile;
  index: number;
  detail: boolean;
  callSite: boolean;
  displayUnit: DisplayUnit;
  frequency: number;
  onHover: (fnAddress: number | null) => void;
  onInspect: (record: DumpRecord) => void;
}

const TileButton = memo(function TileButton({
  tile,
  index,
  detail,
  callSite,
  displayUnit,
  frequency,
  onHover,
  onInspect,
}: TileButtonProps) {
  const { record, x, y, width, height, share } = tile;
  const classes = ['calltree-tile'];
  if (detail) classes.push('calltree-tile--detail');
  if (callSite) classes.push('calltree-tile--call-site');
  const labelled = width > 90 && height > 44;
  return (
    <button
      type="button"
      className={classes.join(' ')}
      style={{
        left: `${x / 10}%`,
        top: `${y / 3.6}%`,
        width: `${width / 10}%`,
        height: `${height / 3.6}%`,
        background: treemapColor(index),
      }}
      aria-label={`${record.functionName}, caller ${record.callerName}, ${shareText(share)}% of self cycles`}
      aria-pressed={detail}
      title={tileTooltip(tile)}
      onPointerEnter={() => onHover(record.fnAddress)}
      onPointerLeave={() => onHover(null)}
      onFocus={() => onHover(record.fnAddress)}
      onBlur={() => onHover(null)}
      onClick={() => onInspect(record)}
    >
      {labelled && (
        <>
          <span className="calltree-tile__name">{record.functionName}</span>
          <span className="calltree-tile__share">{`${shareText(share)}%`}</span>
          {height > 90 && (
            <span className="calltree-tile__cycles">
              {formatCycles(record.totalCycles, displayUnit, frequency)}
            </span>
          )}
        </>
      )}
    </button>
  );
});
